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

#include <deque>
#include <functional>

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
        // A step acts on a window the step before did not: that one may still be closing, as
        // a page does whose loop ends once its key has been handled.
        if (modal == lastTarget_)
            return;
        Action action = std::move(steps_.front().action);
        steps_.pop_front();
        lastTarget_ = modal;
        // Run from the event loop, not from this timer's slot: an action that opens the next
        // modal window blocks, and a timer does not fire again while its own slot runs.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, this, [action = std::move(action), target] {
            if (target)
                action(target);
        });
    }

    struct Step {
        QString name;
        Action action;
    };
    std::deque<Step> steps_;
    QPointer<QWidget> lastTarget_;
    QTimer timer_;
    QElapsedTimer elapsed_;
    int timeoutMs_;
    TimeoutPolicy onTimeout_;
    bool timedOut_ = false;
};

} // namespace nlw::test
