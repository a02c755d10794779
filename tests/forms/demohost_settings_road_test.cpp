// The demo host's Settings road as a person takes it with the wizard kept open: the picker's
// UDF tab lists the first server's files; the host's Wizard menu, clicked at its real place,
// opens Settings, where the server address is replaced by typing; once confirmed, the open
// picker lists the second server's files and functions, asked for once, and the first server
// is not asked again. Both servers are real admin servers on loopback with different files.
#include "demohost_fixture.h"
#include "udf_fixture.h"

#include "demohost/ConnectionSettings.h"
#include "entry/PickerSeam.h"

#include "UserInput.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <algorithm>

namespace logicwiz::host::testing {
namespace {

using nlw::testing::AnsweringServer;
using nlw::testing::listEntries;
namespace input = nlw::test;

// An admin server whose logic files are the given ones, each holding one function named after
// the file ("alpha.lgc" holds "Alpha()").
AnsweringServer::Answerer filesServer(std::vector<std::string> files)
{
    return [files](const nlw::admin::ServiceQuery& q) -> std::optional<std::vector<std::string>> {
        if (q.udf == "MAIN")
            return files;
        if (q.udf == "CHKFILE" || q.udf == "CHKFILEOPTION")
            return std::vector<std::string>{};
        std::string name = q.udf.substr(0, q.udf.find('.'));
        if (!name.empty())
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        return std::vector<std::string>{"*FUNCTION " + name + "()"};
    };
}

long asked(const AnsweringServer& server, const std::string& query)
{
    const auto queries = server.queries();
    return std::count(queries.begin(), queries.end(), query);
}

std::string said(const AnsweringServer& server)
{
    std::string text;
    for (const auto& q : server.queries())
        text += q + "; ";
    return text;
}

template <class T> T* child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Opens the host's Wizard menu and clicks Settings… in it, both at their real places.
void clickSettingsInWizardMenu(DemoHostWindow& window, QAction* settingsAction)
{
    QMenuBar* bar = window.menuBar();
    auto* menu = window.findChild<QMenu*>(QStringLiteral("menuWizard"));
    ASSERT_TRUE(menu && settingsAction);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    input::waitUntilFramed(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(settingsAction).center());
}

class HostSettingsRoad : public DemoHostTest {
protected:
    void SetUp() override
    {
        DemoHostTest::SetUp();
        if (!nlw::hasPickerPresenter())
            GTEST_SKIP() << "the wizard's dialogs are not in this build (no picker presenter)";
    }
};

TEST_F(HostSettingsRoad, ANewServerConfirmedInSettingsRefillsTheOpenPickersUdfLists)
{
    AnsweringServer first(filesServer({"alpha.lgc"}));
    AnsweringServer second(filesServer({"beta.lgc", "gamma.lgc"}));
    start();
    ConnectionSettings settings;
    settings.embeddedServer = false;
    settings.serverUrl = first.baseUrl();
    window->setConnectionSettings(settings);
    input::waitUntilFramed(window.get());
    ASSERT_TRUE(input::activate(window.get()));

    // F3 over the sheet opens the picker; its UDF tab lists the first server's file.
    input::press(Qt::Key_F3);
    QWidget* picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (picker = visibleWindow(QStringLiteral("frmPasteLogicFnc"))) != nullptr; },
        10000));
    input::waitUntilFramed(picker);
    auto* files = child<QListWidget>(picker, "funcCategoryLgl");
    auto* functions = child<QListWidget>(picker, "funcSubCategoryLgl");
    ASSERT_TRUE(files && functions);
    input::clickTab(child<QTabWidget>(picker, "SSTab1"), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listEntries(files).contains(QStringLiteral("alpha.lgc")); }, 10000))
        << listEntries(files).join(u',').toStdString();
    input::clickRow(files, input::rowOf(files, QStringLiteral("alpha.lgc")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listEntries(functions).join(u',').contains(QStringLiteral("Alpha")); },
        10000));
    const long firstMains = asked(first, "MAIN");
    EXPECT_EQ(firstMains, 1) << said(first);

    // Back in the host, Wizard > Settings… by mouse; the address replaced by keys; OK.
    ASSERT_TRUE(input::activate(window.get()));
    bool confirmed = false;
    ModalSteps steps;
    steps.when(QStringLiteral("SettingsDialog"), [&](QWidget* dialog) {
        input::waitUntilFramed(dialog);
        auto* server = child<QLineEdit>(dialog, "serverUrl");
        ASSERT_TRUE(server && server->isEnabled());
        QTest::mouseClick(server, Qt::LeftButton, {}, server->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), server);
        input::press(Qt::Key_A, Qt::ControlModifier);
        input::type(second.baseUrl());
        EXPECT_EQ(server->text(), second.baseUrl());
        confirmed = true;
        input::clickButton(child<QAbstractButton>(dialog, "ok"));
    });
    clickSettingsInWizardMenu(*window, action(QStringLiteral("actionSettings")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.finished(); }, 20000));
    ASSERT_TRUE(confirmed);
    EXPECT_FALSE(steps.timedOut());
    EXPECT_EQ(window->connectionFacts().serverUrl, second.baseUrl());

    // The open picker now lists the second server's files, and the functions of its first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return listEntries(files) ==
                       QStringList{QStringLiteral("beta.lgc"), QStringLiteral("gamma.lgc")} &&
                   listEntries(functions).join(u',').contains(QStringLiteral("Beta"));
        },
        10000))
        << "files: " << listEntries(files).join(u',').toStdString()
        << " functions: " << listEntries(functions).join(u',').toStdString()
        << " second server was asked: " << said(second);
    EXPECT_EQ(visibleWindow(QStringLiteral("frmPasteLogicFnc")), picker) << "the picker is kept";
    // Once: activating the picker again asks nothing more of either server.
    ASSERT_TRUE(input::activate(picker));
    input::clickRow(files, input::rowOf(files, QStringLiteral("gamma.lgc")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listEntries(functions).join(u',').contains(QStringLiteral("Gamma")); },
        10000));
    QTest::qWait(300);
    EXPECT_EQ(asked(second, "MAIN"), 1) << said(second);
    EXPECT_EQ(asked(second, "beta.lgc"), 1) << said(second);
    EXPECT_EQ(asked(first, "MAIN"), firstMains) << said(first);
}

// Settings confirmed where the host's settings file cannot be written (its folder is a file):
// they hold for this run, and a message says they were not kept, naming the file, instead of
// the next start silently coming back with the old ones.
TEST_F(HostSettingsRoad, SettingsThatCannotBeWrittenSaySoAndStillHoldForThisRun)
{
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    options.settingsFile = blocker.fileName() + QStringLiteral("/settings.ini");
    start();
    input::waitUntilFramed(window.get());
    ASSERT_TRUE(input::activate(window.get()));

    QString message;
    ModalSteps steps;
    steps
        .when(QStringLiteral("SettingsDialog"),
              [&](QWidget* dialog) {
                  input::waitUntilFramed(dialog);
                  auto* user = child<QLineEdit>(dialog, "userId");
                  ASSERT_TRUE(user);
                  QTest::mouseClick(user, Qt::LeftButton, {}, user->rect().center());
                  ASSERT_EQ(QApplication::focusWidget(), user);
                  input::press(Qt::Key_A, Qt::ControlModifier);
                  input::type(QStringLiteral("bob"));
                  input::press(Qt::Key_Return);
              })
        .when(QStringLiteral("settingsNotKept"), [&](QWidget* box) {
            message = box->property("text").toString() + u'\n' +
                      box->property("informativeText").toString();
            input::clickButton(child<QAbstractButton>(box, "ok"));
        });
    clickSettingsInWizardMenu(*window, action(QStringLiteral("actionSettings")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.finished(); }, 20000))
        << "no message said the settings were not kept";
    EXPECT_FALSE(steps.timedOut());
    EXPECT_TRUE(message.contains(options.settingsFile)) << message.toStdString();
    EXPECT_EQ(window->connectionFacts().userId, QStringLiteral("bob"));
}

} // namespace
} // namespace logicwiz::host::testing
