#pragma once
// The demo host's tests build its main window in-process with its own settings file, and
// answer the host's modal dialogs from a timer, as a user would.
#include "host/DemoHostWindow.h"
#include "host/SheetModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>

#include <deque>
#include <functional>
#include <memory>

// Waits (bounded) until actual equals expected, then asserts it.
#define DEMOHOST_TRY_EQ(actual, expected)                                                          \
    do {                                                                                           \
        (void)QTest::qWaitFor([&]() { return (actual) == (expected); }, 5000);                     \
        ASSERT_EQ(actual, expected);                                                               \
    } while (0)

namespace logicwiz::host::testing {

// Calls answer on the modal widget named name once it is shown (within timeoutMs). The result
// reads true once answer ran.
inline std::shared_ptr<bool> whenModal(const QString& name, std::function<void(QWidget*)> answer,
                                       int timeoutMs = 10000)
{
    auto fired = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, answer, fired, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *fired = true;
            answer(modal);
            return;
        }
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return fired;
}

// Clicks the button named button of the modal widget named name.
inline std::shared_ptr<bool> clickInModal(const QString& name, const QString& button)
{
    return whenModal(name, [button](QWidget* modal) {
        if (auto* b = modal->findChild<QAbstractButton*>(button))
            b->click();
    });
}

// Closes the message box named name, keeping its text.
inline std::shared_ptr<bool> closeMessageBox(const QString& name, QString* text = nullptr)
{
    return whenModal(name, [text](QWidget* modal) {
        if (text) {
            *text = modal->property("text").toString() + QStringLiteral("\n") +
                    modal->property("informativeText").toString();
        }
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
    });
}

// Acts on a chain of modal windows in order: each step waits until the active modal widget
// has the step's objectName, then acts on it (inside its modal loop). When time runs out it
// closes the modal windows, so that a broken chain fails instead of hanging.
class ModalSteps : public QObject {
public:
    using Action = std::function<void(QWidget*)>;
    explicit ModalSteps(int timeoutMs = 20000) : timeoutMs_(timeoutMs)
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

private:
    void poll()
    {
        if (steps_.empty())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (elapsed_.elapsed() > timeoutMs_) {
            timedOut_ = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
            return;
        }
        if (!modal || modal->objectName() != steps_.front().name || !modal->isVisible())
            return;
        Action action = std::move(steps_.front().action);
        steps_.pop_front();
        // Run from the event loop, not from this timer's slot: an action that opens the next
        // modal window blocks, and a timer does not fire again while its own slot runs.
        QPointer<QWidget> target(modal);
        QMetaObject::invokeMethod(
            this,
            [action = std::move(action), target] {
                if (target)
                    action(target);
            },
            Qt::QueuedConnection);
    }
    struct Step {
        QString name;
        Action action;
    };
    std::deque<Step> steps_;
    QTimer timer_;
    QElapsedTimer elapsed_;
    int timeoutMs_;
    bool timedOut_ = false;
};

// The visible top-level window named name, or nullptr.
inline QWidget* visibleWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

class DemoHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    }

    void TearDown() override
    {
        if (window) {
            // Closing every workbook raises WorkbookBeforeClose, which closes the wizard too.
            auto app = window->application();
            while (auto book = app->activeMemoryWorkbook())
                app->closeWorkbook(book);
            window.reset();
        }
        (void)QTest::qWaitFor([] { return visibleTopLevels().isEmpty(); }, 5000);
        EXPECT_TRUE(visibleTopLevels().isEmpty()) << visibleTopLevels().join(u',').toStdString();
    }

    DemoHostWindow& start()
    {
        window = std::make_unique<DemoHostWindow>(options);
        window->show();
        window->startUp();
        return *window;
    }

    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }
    std::shared_ptr<nlw::host::MemoryApplication> app() const { return window->application(); }
    std::shared_ptr<nlw::host::MemoryWorksheet> sheet() const
    {
        return app()->requireActiveWorksheet("test");
    }
    QString cell(int row, int column) const { return sheet()->cellText(row, column); }
    // What the grid shows at a cell (rows and columns from 1).
    QString shown(int row, int column) const
    {
        return window->sheetModel()->index(row - 1, column - 1).data().toString();
    }

    static QStringList visibleTopLevels()
    {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !w->inherits("QMenu"))
                names << (w->objectName().isEmpty()
                              ? QString::fromLatin1(w->metaObject()->className())
                              : w->objectName());
        }
        return names;
    }

    QTemporaryDir dir;
    HostOptions options;
    std::unique_ptr<DemoHostWindow> window;
};

} // namespace logicwiz::host::testing
