// Help as it reaches a person's browser: the desktop's opener found on PATH (missing, failing
// or opening the page), Help pressed by a click or an access key on the picker and on a page,
// and the message that hands over the address when no browser shows it.
#include "dialogs_fixture.h"

#include "TempFiles.h"
#include "UserInput.h"

#include "pages/SingleEntryPages.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace nlw::testing {
namespace {

const QString Categories = QStringLiteral("<c><cat name=\"Pages\"><s>P1</s></cat></c>");
const QString HelpAddress =
    QStringLiteral("http://127.0.0.1:9/norvo/help/admin/HelpStart.htm#p1anchor");

QString descriptions()
{
    return QStringLiteral("<d>") +
           statementXml(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("LGF05"),
                        QStringLiteral("p1.htm"), QString(), {}, QStringLiteral("p1anchor")) +
           QStringLiteral("</d>");
}

QDialog* helpMessage()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("HelpNotOpened") && w->isVisible())
            return static_cast<QDialog*>(w);
    }
    return nullptr;
}

// PATH holds only a folder of the test's own, with or without an xdg-open in it.
class HelpOpener : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        useCatalogue(Categories, descriptions());
        ASSERT_TRUE(bin.isValid());
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"})
            saved.emplace_back(name, qgetenv(name));
        qputenv("PATH", QFile::encodeName(bin.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
    }
    void TearDown() override
    {
        while (QDialog* message = helpMessage())
            message->close();
        flushDeferredDeletes();
        for (const auto& [name, value] : saved)
            qputenv(name, value);
        DialogsTest::TearDown();
    }

    // An xdg-open that writes its arguments, one a line after their count, then runs the rest.
    void installOpener(const QByteArray& then)
    {
        const QString path = bin.filePath(QStringLiteral("xdg-open"));
        nlw::testing::writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" +
                                          QFile::encodeName(argumentsFile()) + "'\n" + then + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString argumentsFile() const { return bin.filePath(QStringLiteral("arguments")); }
    QByteArray openerArguments() const { return contentOf(argumentsFile()); }

    // The statement tab's Help, clicked as a person does.
    picker::frmPasteLogicFnc& clickStatementHelp()
    {
        auto& p = openWorksheetMode();
        test::clickTab(p.SSTab1(), 0);
        test::clickButton(p.cmdMore());
        return p;
    }

    QTemporaryDir bin;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

struct OpenerCase {
    const char* label;
    const char* opener; // what the fake xdg-open does after recording; nullptr: there is none
    bool told;          // the message appears
};

void PrintTo(const OpenerCase& c, std::ostream* os)
{
    *os << c.label;
}

class HelpOpenerOutcome : public HelpOpener, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(HelpOpenerOutcome, TheUserIsToldWithTheAddressOnlyWhenNoBrowserTookThePage)
{
    if (GetParam().opener)
        installOpener(GetParam().opener);
    auto& p = clickStatementHelp();
    if (GetParam().opener) {
        QTRY_VERIFY(!openerArguments().isEmpty());
        // One argument, the address itself: nothing the opener could read as an option.
        EXPECT_EQ(openerArguments(), "1\n" + HelpAddress.toUtf8() + "\n");
    }
    if (!GetParam().told) {
        QTest::qWait(300);
        EXPECT_EQ(helpMessage(), nullptr);
        return;
    }
    QTRY_VERIFY(helpMessage() != nullptr);
    QDialog* message = helpMessage();
    EXPECT_EQ(message->parentWidget(), &p);
    const auto* text = message->findChild<QLabel*>(QStringLiteral("lblMessage"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("could not be opened")))
        << text->text().toStdString();
    const auto* address = message->findChild<QLineEdit*>(QStringLiteral("txtAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), HelpAddress);
    EXPECT_TRUE(address->isReadOnly());
    // The picker is not held up: it is there, and it works once the message is closed.
    EXPECT_TRUE(p.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Openers, HelpOpenerOutcome,
                         ::testing::Values(OpenerCase{"NoOpener", nullptr, true},
                                           OpenerCase{"OpenerFails", "exit 3", true},
                                           OpenerCase{"OpenerOpens", "exit 0", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(HelpOpener, CopyAddressCopiesItAndEnterClosesTheMessage)
{
    clickStatementHelp();
    QTRY_VERIFY(helpMessage() != nullptr);
    QDialog* message = helpMessage();
    ASSERT_TRUE(test::activate(message));
    // The address box has the message's focus, its text selected for the keyboard's copy.
    const auto* address = message->findChild<QLineEdit*>(QStringLiteral("txtAddress"));
    EXPECT_EQ(message->focusWidget(), address);
    EXPECT_EQ(address->selectedText(), HelpAddress);
    QGuiApplication::clipboard()->clear();
    test::clickButton(message->findChild<QPushButton*>(QStringLiteral("cmdCopyAddress")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), HelpAddress);
    EXPECT_TRUE(message->isVisible());
    QTest::keyClick(message->focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(helpMessage() == nullptr);
}

TEST_F(HelpOpener, APagesHelpByItsAccessKeyTellsOverThePage)
{
    installOpener("exit 4");
    auto& p = openWorksheetMode();
    test::clickTab(p.SSTab1(), 0);
    test::clickButton(p.cmdNext());
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_TRUE(page && page->isVisible());
    ASSERT_TRUE(test::activate(page));
    test::accessKey('s'); // &Statement Help
    QTRY_VERIFY(helpMessage() != nullptr);
    EXPECT_EQ(helpMessage()->parentWidget(), page);
    EXPECT_EQ(helpMessage()->findChild<QLineEdit*>(QStringLiteral("txtAddress"))->text(),
              HelpAddress);
    EXPECT_TRUE(page->isVisible());
}

// The server address comes from the host: whatever it holds, the opener only ever gets a web
// address or a local HTML page, so it can neither read an option nor start another program.
TEST_F(HelpOpener, AnAddressThatIsNoWebPageNeverReachesTheOpener)
{
    installOpener("exit 0");
    const char* servers[] = {"--help", "-x http://127.0.0.1:9", "file:///tmp/start.desktop#",
                             "ftp://127.0.0.1", "http://"};
    for (const char* server : servers) {
        SCOPED_TRACE(server);
        wizard.SetWebServer(QString::fromLatin1(server));
        clickStatementHelp();
        QTRY_VERIFY(helpMessage() != nullptr);
        EXPECT_EQ(helpMessage()->findChild<QLineEdit*>(QStringLiteral("txtAddress"))->text(),
                  QString::fromLatin1(server) +
                      QStringLiteral("/norvo/help/admin/HelpStart.htm#p1anchor"));
        helpMessage()->close();
        forms().unloadAll();
        flushDeferredDeletes();
    }
    EXPECT_FALSE(QFile::exists(argumentsFile()));
}

} // namespace
} // namespace nlw::testing
