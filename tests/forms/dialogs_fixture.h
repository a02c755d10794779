#pragma once
// Shared set-up of the dialog tests: a wizard session of the test's own on an in-memory host
// with one workbook, the shipped catalogue (or a fixture catalogue in a temporary folder), a driver
// for modal dialogs, and the check that every test ends with no window of the wizard left open.
#include "entry/SessionDirectory.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/HelpLauncher.h"
#include "host/LibraryFolder.h"
#include "host/memory/MemoryApplication.h"
#include "pages/LGF02.h"
#include "pages/LGF06.h"
#include "pages/SingleEntryPages.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include "ModalSteps.h"
#include "TempFiles.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace nlw::testing {

inline void flushDeferredDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

inline QStringList visibleTopLevelNames()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names << w->objectName();
    }
    return names;
}

// Every loaded form of the wizard, of whichever session: each is a window of its own.
inline void unloadEveryForm()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<ui::Form*>(w))
            ui::unloadForm(*form);
    }
}

// Modal steps for the wizard's dialogs: on a time-out every form is unloaded, which ends every
// modal loop, and the remaining steps are dropped.
class ModalDriver : public test::ModalSteps {
public:
    explicit ModalDriver(int timeoutMs = 10000)
        : ModalSteps(timeoutMs, [](ModalSteps& steps) {
              steps.clear();
              unloadEveryForm();
          })
    {
    }
    ModalDriver& when(const QString& name, Action action)
    {
        ModalSteps::when(name, std::move(action));
        return *this;
    }
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = host::MemoryApplication::create();
        book = app->newWorkbook({QStringLiteral("Sheet1")});
        wizard.SetWebServer(QStringLiteral("http://127.0.0.1:9"));
    }

    void TearDown() override
    {
        for (WizardSession* s : sessions.sessions())
            ui::FormRegistry::of(*s).unloadAll();
        flushDeferredDeletes();
        EXPECT_TRUE(visibleTopLevelNames().isEmpty())
            << visibleTopLevelNames().join(u',').toStdString();
        setDataFolderOverride(QString());
    }

    // A catalogue of our own in a temporary folder, with the shipped texts beside it.
    void useCatalogue(const QString& categories, const QString& descriptions)
    {
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        writeFile(QStringLiteral("NorvoLogicCatg.xml"), categories);
        writeFile(QStringLiteral("NorvoLogicDesc.xml"), descriptions);
        QDir().mkpath(folder->filePath(QStringLiteral("texts")));
        const QString shipped = QStringLiteral(NLW_SOURCE_DIR "/data/texts/");
        for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.xml")}))
            QFile::copy(shipped + name, folder->filePath(QStringLiteral("texts/") + name));
        setDataFolderOverride(folder->path());
    }

    void writeFile(const QString& name, const QString& text)
    {
        nlw::testing::writeFile(folder->filePath(name), text.toUtf8());
    }

    // EditFuncWiz with bOtherModule clear: the picker, modeless.
    picker::frmPasteLogicFnc& openWorksheetMode(AutomationBool otherModule = AutomationFalse)
    {
        wizard.bOtherModule(otherModule);
        wizard.EditFuncWiz(book, QString());
        auto* p = picker();
        EXPECT_NE(p, nullptr);
        if (p)
            test::waitUntilFramed(p);
        return *p;
    }

    // The session the test's runs go to: that of the last run; before any, the one a first
    // EditFuncWiz on the test's workbook takes over and EditFuncforModule uses.
    WizardSession& session() const { return wizard.sessions().current(); }
    // The session's forms.
    ui::FormRegistry& forms() const { return ui::FormRegistry::of(session()); }
    picker::frmPasteLogicFnc* picker() const
    {
        return ui::loadedForm<picker::frmPasteLogicFnc>(session());
    }

    // Selects a statement by name, as the user would: its category, then the statement.
    static bool choose(picker::frmPasteLogicFnc& p, const QString& category,
                       const QString& statement)
    {
        const auto cats = p.funcCategory()->findItems(category, Qt::MatchExactly);
        if (cats.isEmpty())
            return false;
        p.funcCategory()->setCurrentItem(cats.first());
        const auto items = p.funcSubCategory()->findItems(statement, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        p.funcSubCategory()->setCurrentItem(items.first());
        return true;
    }

    // The picker's step of a modal road: the user chooses the statement, then presses the
    // button (cmdNext to open its page, cmdOk to paste it directly).
    using PickerButton = QPushButton* (picker::frmPasteLogicFnc::*)() const;
    static ModalDriver::Action chooseAndPress(const QString& category, const QString& statement,
                                              PickerButton button)
    {
        return [category, statement, button](QWidget* w) {
            auto* p = static_cast<picker::frmPasteLogicFnc*>(w);
            ASSERT_TRUE(choose(*p, category, statement));
            (p->*button)()->click();
        };
    }

    QString cell(int row, int column) const
    {
        return book->activeWorksheet()->cellText(row, column);
    }

    std::shared_ptr<host::MemoryApplication> app;
    std::shared_ptr<host::MemoryWorkbook> book;
    // The test's own sessions: nothing of one test reaches the next.
    SessionDirectory sessions;
    clsZuLogicFuncWiz wizard{sessions};
    std::unique_ptr<QTemporaryDir> folder;
};

} // namespace nlw::testing

namespace nlw::testing {

// One statement element of a fixture description catalogue.
inline QString statementXml(const QString& name, const QString& parmCnt, const QString& kind,
                            const QString& shortDesc, const QString& sample = QString(),
                            const QStringList& options = {},
                            const QString& longDesc = QStringLiteral("anchor"))
{
    QString opts;
    for (const QString& o : options)
        opts += QStringLiteral("<o>%1</o>").arg(o.toHtmlEscaped());
    return QStringLiteral("<s name=\"%1\"><parmCnt>%2</parmCnt><AppName>%3</AppName>"
                          "<Formular>f</Formular><FormularOpt>%4</FormularOpt>"
                          "<ShortDesc>%5</ShortDesc><LongDesc>%6</LongDesc>"
                          "<SampleCode>%7</SampleCode></s>")
        .arg(name.toHtmlEscaped(), parmCnt, kind.toHtmlEscaped(), opts, shortDesc,
             longDesc.toHtmlEscaped(), sample.toHtmlEscaped());
}

// A dialog fixture that keeps the addresses the wizard hands to the system browser, in order,
// instead of opening them.
template <class Fixture> class RecordsOpenedUrls : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        previousOpener_ = setUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        setUrlOpener(previousOpener_);
        Fixture::TearDown();
    }

    QStringList opened;

private:
    UrlOpener previousOpener_;
};

} // namespace nlw::testing
