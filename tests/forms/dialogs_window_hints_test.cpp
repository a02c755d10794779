// What a window manager reads off the wizard's windows, read with xprop on the real windows
// under Xvfb and openbox (the xcb pass; there is nothing to read on the offscreen platform):
// the dialog type, the Motif hints without a minimise or maximise box, fixed sizes where the
// border is fixed, and the window manager's own conclusion, its allowed actions.
#include "dialogs_fixture.h"

#include "ToolRun.h"
#include "UserInput.h"

#include "pages/LGF02.h"
#include "pages/LGF06.h"
#include "pages/SingleEntryPages.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace nlw::testing {
namespace {

// The Motif hints' bits, as window managers read them.
constexpr unsigned MwmFunctionsFlag = 1, MwmDecorationsFlag = 2;
constexpr unsigned MwmFuncAll = 1, MwmFuncMove = 4, MwmFuncMinimize = 8, MwmFuncMaximize = 16,
                   MwmFuncClose = 32;
constexpr unsigned MwmDecorAll = 1, MwmDecorTitle = 8, MwmDecorMinimize = 32, MwmDecorMaximize = 64;

struct WindowProperties {
    QString text; // xprop's lines
    std::vector<unsigned> motif;
    QString property(const char* name) const
    {
        const QRegularExpression line(QStringLiteral("^%1\\b[^\\n]*$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(text).captured(0);
    }
};

// xprop as a child process, as anyone inspecting the window would run it.
WindowProperties readProperties(QWidget* window)
{
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    EXPECT_FALSE(xprop.isEmpty());
    const ToolRun run = runExecutable(
        xprop,
        {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_MOTIF_WM_HINTS"),
         QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"),
         QStringLiteral("WM_NORMAL_HINTS")},
        {}, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    WindowProperties p{run.out, {}};
    const QString motif = p.property("_MOTIF_WM_HINTS");
    for (const QString& field : motif.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        p.motif.push_back(field.trimmed().toUInt(nullptr, 16));
    return p;
}

class WindowHints : public DialogsTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager";
        DialogsTest::SetUp();
    }

    // Shows the form as a person sees it, framed by the window manager, and reads it.
    static WindowProperties shownProperties(QWidget* form)
    {
        if (!form->isVisible())
            form->show();
        test::waitUntilFramed(form);
        // The window manager writes its allowed actions once it manages the window.
        QTest::qWait(100);
        return readProperties(form);
    }
};

TEST_F(WindowHints, EveryWindowIsADialogWithoutMinimiseOrMaximiseBoxAndFixedWhereItsBorderIs)
{
    auto& p = openWorksheetMode();
    struct Form {
        QWidget* window;
        bool fixed;
    };
    const Form forms[] = {
        {&p, true},
        {ui::loadedForm<pages::LGF01>(session()), true},
        {ui::loadedForm<pages::LGF02>(session()), true},
        {ui::loadedForm<pages::LGF03>(session()), true},
        {ui::loadedForm<pages::LGF04>(session()), true},
        {ui::loadedForm<pages::LGF05>(session()), true},
        {ui::loadedForm<pages::LGF06>(session()), false}, // a sizable border
    };
    for (const Form& f : forms) {
        ASSERT_NE(f.window, nullptr);
        SCOPED_TRACE(f.window->objectName().toStdString());
        const WindowProperties props = shownProperties(f.window);
        EXPECT_TRUE(props.property("_NET_WM_WINDOW_TYPE")
                        .contains(QStringLiteral("= _NET_WM_WINDOW_TYPE_DIALOG")))
            << props.text.toStdString();

        ASSERT_GE(props.motif.size(), 3u) << props.text.toStdString();
        const unsigned flags = props.motif[0], functions = props.motif[1],
                       decorations = props.motif[2];
        EXPECT_EQ(flags & (MwmFunctionsFlag | MwmDecorationsFlag),
                  MwmFunctionsFlag | MwmDecorationsFlag);
        EXPECT_EQ(functions & (MwmFuncAll | MwmFuncMinimize | MwmFuncMaximize), 0u);
        EXPECT_EQ(functions & (MwmFuncMove | MwmFuncClose), MwmFuncMove | MwmFuncClose);
        EXPECT_EQ(decorations & (MwmDecorAll | MwmDecorMinimize | MwmDecorMaximize), 0u);
        EXPECT_NE(decorations & MwmDecorTitle, 0u);
        if (f.fixed) {
            const QSize size = f.window->size();
            const QString normal = props.text.section(QStringLiteral("WM_NORMAL_HINTS"), 1);
            const QString both = QStringLiteral("%1 by %2").arg(size.width()).arg(size.height());
            EXPECT_TRUE(normal.contains(QStringLiteral("minimum size: ") + both) &&
                        normal.contains(QStringLiteral("maximum size: ") + both))
                << normal.toStdString();
            // The window manager agrees: it can neither be resized nor maximised. Openbox
            // keeps minimising a dialog whatever the hints say, so that is not asked here.
            const QString allowed = props.property("_NET_WM_ALLOWED_ACTIONS");
            EXPECT_FALSE(allowed.isEmpty()) << props.text.toStdString();
            for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                       "_NET_WM_ACTION_MAXIMIZE_VERT"})
                EXPECT_FALSE(allowed.contains(QLatin1String(action))) << action;
        }
        if (f.window != &p)
            f.window->hide();
    }
}

} // namespace
} // namespace nlw::testing
