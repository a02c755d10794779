#pragma once
// The demo host's tests build its main window in-process with its own settings file, and
// answer the host's modal dialogs from a timer, as a user would.
#include "demohost/DemoHostWindow.h"
#include "demohost/SheetModel.h"

#include "ModalSteps.h"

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

// Modal steps for the demo host: on a time-out the active modal window is rejected.
class ModalSteps : public nlw::test::ModalSteps {
public:
    explicit ModalSteps(int timeoutMs = 20000) : nlw::test::ModalSteps(timeoutMs) {}
    ModalSteps& when(const QString& name, Action action)
    {
        nlw::test::ModalSteps::when(name, std::move(action));
        return *this;
    }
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
