// Screenshots of the demo host with the wizard open beside the sheet, for the README. Runs
// only when NLW_DEMOHOST_SCREENSHOTS names a folder, on a real display, once per language:
//   xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb LC_ALL=de_DE.UTF-8
//     NLW_DEMOHOST_SCREENSHOTS=screenshots NLW_DEMOHOST_SCREENSHOT_SUFFIX=de
//     build/default/bin/screenshots --gtest_filter='DemoHostScreenshots.*'
// (all on one line; LC_ALL=en_US.UTF-8 and the suffix en for English).
#include "demohost_fixture.h"

#include "entry/PickerSeam.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace logicwiz::host::testing {
namespace {

class DemoHostScreenshots : public DemoHostTest {
protected:
    void SetUp() override
    {
        DemoHostTest::SetUp();
        outDir = qEnvironmentVariable("NLW_DEMOHOST_SCREENSHOTS");
        if (outDir.isEmpty())
            GTEST_SKIP() << "NLW_DEMOHOST_SCREENSHOTS is not set";
        if (!nlw::hasPickerPresenter())
            GTEST_SKIP() << "the wizard's dialogs are not in this build";
        suffix = qEnvironmentVariable("NLW_DEMOHOST_SCREENSHOT_SUFFIX", QStringLiteral("en"));
        QDir().mkpath(outDir);
    }

    void save(const QString& name)
    {
        // Let the description pages arrive and everything repaint.
        QTest::qWait(1500);
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        drawTitleBars(shot);
        const QString path =
            QDir(outDir).filePath(QStringLiteral("demohost_%1_%2.png").arg(name, suffix));
        ASSERT_TRUE(shot.save(path)) << path.toStdString();
    }

    // The display has no window manager, so the windows would stand without frames; a plain
    // title bar with the window's title above each one shows where one window ends.
    static void drawTitleBars(QPixmap& shot)
    {
        QPainter painter(&shot);
        QWidget* mainWindow = nullptr;
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->inherits("QMenu"))
                continue;
            if (w->objectName() == QLatin1String("DemoHostWindow"))
                mainWindow = w;
            else
                windows << w;
        }
        if (mainWindow)
            windows.prepend(mainWindow); // drawn first, so the wizard's bars lie above it
        for (QWidget* w : windows) {
            const QRect body = w->geometry();
            const QRect bar(body.left() - 1, body.top() - TitleHeight, body.width() + 2,
                            TitleHeight);
            painter.fillRect(bar,
                             w == mainWindow ? QColor(0x3b, 0x4a, 0x5c) : QColor(0x2f, 0x5d, 0x8a));
            painter.setPen(Qt::white);
            QFont font = painter.font();
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(bar.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             w->windowTitle());
            painter.setPen(QColor(0x55, 0x55, 0x55));
            painter.drawRect(body.adjusted(-1, -TitleHeight, 0, 0));
        }
    }

    static constexpr int TitleHeight = 26;

    static bool choose(QWidget* p, const char* category, const char* statement)
    {
        // The picker opens on its UDF tab; the statement tab is the one shown here.
        p->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
        auto* categories = p->findChild<QListWidget*>(QStringLiteral("funcCategory"));
        auto* statements = p->findChild<QListWidget*>(QStringLiteral("funcSubCategory"));
        const auto cats = categories->findItems(QString::fromLatin1(category), Qt::MatchExactly);
        if (cats.isEmpty())
            return false;
        categories->setCurrentItem(cats.first());
        const auto items = statements->findItems(QString::fromLatin1(statement), Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        statements->setCurrentItem(items.first());
        return true;
    }

    QString outDir;
    QString suffix;
};

TEST_F(DemoHostScreenshots, TheWizardBesideTheSheet)
{
    start();
    window->move(0, TitleHeight);
    window->resize(1280, 800 - TitleHeight);
    // A few statements already in the sheet, as after some work with the wizard.
    auto app = this->app();
    const char* lines[] = {"STEP Allocate", "FOCUS Entity=E100, Time=2025.01", "FOCUS.LEVEL=BASE",
                           "CALC.ROUND=2", "STEP.END"};
    int row = 2;
    for (const char* line : lines)
        app->setCellText(row++, 1, QString::fromLatin1(line));
    app->selectCell(row, 1);

    action(QStringLiteral("actionStatementWizard"))->trigger();
    QWidget* p = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (p = visibleWindow(QStringLiteral("frmPasteLogicFnc"))) != nullptr; }, 5000));
    ASSERT_TRUE(choose(p, "Focus", "FOCUS.ADD"));
    save(QStringLiteral("wizard"));

    // The statement's page, filled in, beside the sheet.
    p->findChild<QPushButton*>(QStringLiteral("cmdNext"))->click();
    QWidget* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (page = visibleWindow(QStringLiteral("LGF04"))) != nullptr; }, 5000));
    page->findChild<QLineEdit*>(QStringLiteral("dimName"))->setText(QStringLiteral("Account"));
    page->findChild<QLineEdit*>(QStringLiteral("memSet"))->setText(QStringLiteral("REVENUE"));
    page->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    save(QStringLiteral("page"));

    // The UDF tab, filled from the built-in server's sample logic files.
    page->findChild<QPushButton*>(QStringLiteral("cmdBack"))->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (p = visibleWindow(QStringLiteral("frmPasteLogicFnc"))) != nullptr; }, 5000));
    p->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    auto* functions = p->findChild<QListWidget*>(QStringLiteral("funcSubCategoryLgl"));
    ASSERT_TRUE(QTest::qWaitFor([functions] { return functions->count() > 0; }, 10000));
    for (int i = 0; i < functions->count(); ++i) {
        if (functions->item(i)->text().contains(QStringLiteral("Discount")))
            functions->setCurrentRow(i);
    }
    save(QStringLiteral("udf"));
}

} // namespace
} // namespace logicwiz::host::testing
