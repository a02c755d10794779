#pragma once
// Drives a chain of modal windows in a test: each step waits until the active modal widget has
// the step's objectName, then acts on it from the event loop (inside that window's modal loop).
// The wait is bounded: when time runs out, the time-out policy ends the modal loops, so that a
// broken chain fails the test instead of hanging it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace nlw::test {

class ModalSteps : public QObject {
public:
    using Action = std::function<void(QWidget*)>;
    // Runs at every poll after the time-out while steps remain.
    using TimeoutPolicy = std::function<void(ModalSteps&)>;

    explicit ModalSteps(int timeoutMs, TimeoutPolicy onTimeout = closeActiveModal)
        : timeoutMs_(timeoutMs), onTimeout_(std::move(onTimeout))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        elapsed_.start();
        timer_.start();
    }
    ModalSteps& when(const QString& name, Action action)
    {
        steps_.push_back({name, std::move(action)});
        return *this;
    }
    bool finished() const { return steps_.empty(); }
    bool timedOut() const { return timedOut_; }
    // Drops the steps still waiting.
    void clear() { steps_.clear(); }

    // The default policy: reject (or close) whatever modal window is active.
    static void closeActiveModal(ModalSteps&)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else if (modal)
            modal->close();
    }

private:
    void poll()
    {
        if (steps_.empty())
            return;
        if (elapsed_.elapsed() > timeoutMs_) {
            timedOut_ = true;
            onTimeout_(*this);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != steps_.front().name || !modal->isVisible())
            return;
        // A step's action waits in nested event loops (activation, typing); meanwhile its own
        // window is still the active modal one, and is not the next step's window even when it
        // bears the same name: that one opens once the running action has closed this one.
        if (std::find(acting_.begin(), acting_.end(), modal) != acting_.end())
            return;
        Action action = std::move(steps_.front().action);
        steps_.pop_front();
        // Run from the event loop, not from this timer's slot: an action that opens the next
        // modal window blocks, and a timer does not fire again while its own slot runs.
        QPointer<QWidget> target(modal);
        acting_.push_back(modal);
        QTimer::singleShot(0, this, [this, action = std::move(action), target, modal] {
            if (target)
                action(target);
            acting_.erase(std::find(acting_.begin(), acting_.end(), modal));
        });
    }

    struct Step {
        QString name;
        Action action;
    };
    std::deque<Step> steps_;
    // The windows whose step's action is still running (it may run nested inside another's).
    std::vector<const QWidget*> acting_;
    QTimer timer_;
    QElapsedTimer elapsed_;
    int timeoutMs_;
    TimeoutPolicy onTimeout_;
    bool timedOut_ = false;
};

} // namespace nlw::test
