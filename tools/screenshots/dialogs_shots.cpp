// Writes PNGs of the picker and of every statement page when NLW_SCREENSHOT_DIR names a
// folder (run under a real X server, e.g. xvfb-run, for real fonts); skipped otherwise.
#include "dialogs_fixture.h"

#include <QPixmap>

namespace nlw::testing {
namespace {

class DialogsScreenshots : public DialogsTest {};

void save(QWidget* w, const QString& name)
{
    w->show();
    // Time for the description page to arrive from the server.
    QTest::qWait(1200);
    const QString dir = qEnvironmentVariable("NLW_SCREENSHOT_DIR");
    const QString language = qEnvironmentVariable("NLW_SCREENSHOT_LANGUAGE", QStringLiteral("en"));
    ASSERT_TRUE(w->grab().save(dir + u'/' + name + u'_' + language + QStringLiteral(".png")));
}

TEST_F(DialogsScreenshots, PickerAndPages)
{
    if (qEnvironmentVariableIsEmpty("NLW_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NLW_SCREENSHOT_DIR not set";
    // A help server (e.g. the stand-in admin server) for the description panes.
    if (!qEnvironmentVariableIsEmpty("NLW_SCREENSHOT_SERVER"))
        wizard.SetWebServer(qEnvironmentVariable("NLW_SCREENSHOT_SERVER"));
    // The UDF tab's shots need a logic server and are taken by the UDF screenshot test.
    auto& p = openWorksheetMode();
    p.SSTab1()->setCurrentIndex(0);
    const struct {
        const char* category;
        const char* statement;
        const char* page;
    } shots[] = {
        {"Focus", "FOCUS.LEVEL", "LGF01"},   {"Focus", "FOCUS", "LGF02"},
        {"Steps", "STEP.SKIPWHEN", "LGF03"}, {"Focus", "FOCUS.ADD", "LGF04"},
        {"Focus", "FOCUS.KEEP", "LGF05"},
    };
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS")));
    save(&p, QStringLiteral("picker_statement_tab"));
    for (const auto& shot : shots) {
        auto& pk = *picker();
        pk.show();
        ASSERT_TRUE(
            choose(pk, QString::fromLatin1(shot.category), QString::fromLatin1(shot.statement)));
        pk.cmdNext()->click();
        QWidget* page = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(shot.page) && w->isVisible())
                page = w;
        ASSERT_NE(page, nullptr) << shot.page;
        if (auto* lineEdit = page->findChild<QLineEdit*>(QStringLiteral("dimName_0")))
            lineEdit->setText(QStringLiteral("Entity"));
        save(page, QString::fromLatin1(shot.page));
        static_cast<pages::StatementPage*>(page)->cmdBack()->click();
        flushDeferredDeletes();
    }
    // The search over all categories, its best match chosen.
    auto& pk = *picker();
    pk.show();
    pk.txtSearch()->setText(QStringLiteral("level"));
    save(&pk, QStringLiteral("picker_search"));
    pk.txtSearch()->clear();

    auto& function = ui::form<pages::LGF06>(session());
    function.frmSet()->setTitle(QStringLiteral("GetRate"));
    function.funcName()->setText(QStringLiteral("Value : (Currency As String)"));
    save(&function, QStringLiteral("LGF06"));
}

} // namespace
} // namespace nlw::testing
