// Writes PNGs of the UDF tab over the stand-in server's sample data, of its fallback page, of
// LGF06 and of LGF06's message box when NLW_SCREENSHOT_DIR names a folder (run under a real X
// server, e.g. xvfb-run, for real fonts); skipped otherwise.
#include "udf_fixture.h"

#include <QMessageBox>
#include <QPixmap>

namespace nlw::testing {
namespace {

class UdfScreenshots : public UdfTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("NLW_SCREENSHOT_DIR"))
            GTEST_SKIP() << "NLW_SCREENSHOT_DIR not set";
        UdfTest::SetUp();
    }

    static QString fileFor(const QString& name)
    {
        // Named like the other screenshots: <name>_<language>.png.
        const QString language =
            qEnvironmentVariable("NLW_SCREENSHOT_LANGUAGE", QStringLiteral("en"));
        return qEnvironmentVariable("NLW_SCREENSHOT_DIR") + u'/' + name + u'_' + language +
               QStringLiteral(".png");
    }

    // Waits until the view shows the named document, then lets it paint.
    static void waitForDocument(ui::BrowserView* view, const QString& name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(view->documentName() == name, 5000);
        QTest::qWait(300);
    }

    static void save(QWidget* w, const QString& name)
    {
        w->show();
        QTest::qWait(300);
        ASSERT_TRUE(w->grab().save(fileFor(name)));
    }
};

TEST_F(UdfScreenshots, TabFunctionCallPageAndMessage)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    p.move(40, 40);
    waitForDocument(p.lbdetailLgl(), QStringLiteral("GETRATE.HTM"));
    save(&p, QStringLiteral("udf_tab"));

    p.cmdNextLgl()->click();
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_TRUE(page && page->isVisible());
    waitForDocument(page->lbdetail(), QStringLiteral("GetRate.HTM"));
    page->txtLGF06Val()->setText(QStringLiteral("5, 2021"));
    page->txtLGF06Val()->setFocus();
    save(page, QStringLiteral("udf_LGF06"));

    // Sizable: the browser takes the room, the buttons keep to the bottom.
    page->resize(page->size() + QSize(160, 140));
    QTest::qWait(300);
    save(page, QStringLiteral("udf_LGF06_resized"));
    page->resize(page->minimumSize());

    // The message box (without a window manager under Xvfb, its title bar is not drawn).
    page->txtLGF06Val()->clear();
    ModalDriver driver;
    driver.when(QString::fromLatin1(pages::LGF06::MessageBoxName), [](QWidget* w) {
        QTest::qWait(300);
        EXPECT_TRUE(w->grab().save(fileFor(QStringLiteral("udf_LGF06_message"))));
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    page->cmdOk()->click();
    EXPECT_TRUE(driver.finished());
}

TEST_F(UdfScreenshots, FallbackPage)
{
    startAdminServerWithAFunctionWithoutHelp();
    auto& p = openWorksheetMode();
    p.move(40, 40);
    ASSERT_TRUE(chooseFunction(p, QStringLiteral("Zed.lgc"), QStringLiteral("*FUNCTION NoHelp()")));
    waitForDocument(p.lbdetailLgl(), QStringLiteral("UDF_noDoc.htm"));
    save(&p, QStringLiteral("udf_fallback"));
}

} // namespace
} // namespace nlw::testing
