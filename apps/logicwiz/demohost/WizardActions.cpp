/*
 * Carries out the wizard actions for a window and keeps the connection settings, the built-in
 * server and the server label in step. The window's workbooks are reached only through the
 * WorkbookAccess callbacks. Both wizard runs get their facts from connectionFacts(), which may
 * start the server, reports a failed start in the status bar and renews the label. An
 * AutomationError from a wizard run ends in a warning box, one from writing text is handed back to
 * the dialog.
 */
#include "demohost/WizardActions.h"

#include "demohost/HostActions.h"
#include "demohost/HostTexts.h"
#include "demohost/ModuleResultDialog.h"
#include "demohost/ServerChoice.h"
#include "demohost/SettingsDialog.h"
#include "demohost/WriteTextDialog.h"
#include "host/AutomationError.h"

#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

namespace logicwiz::host {

namespace {
// How long the notice of a cancelled wizard stays. Messages shown with the default of 0 stay until
// another one replaces them.
constexpr int StatusMilliseconds = 6000;
} // namespace

std::unique_ptr<QSettings> openHostSettings(const HostOptions& options)
{
    // Without a file name the settings go to the user's own store for this organisation and
    // application name; otherwise to the named file, in INI format on each platform.
    if (options.settingsFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Norvo"),
                                           QStringLiteral("logicwiz-demo-host"));
    return std::make_unique<QSettings>(options.settingsFile, QSettings::IniFormat);
}

WizardActions::WizardActions(QMainWindow& window, HostOptions& options, QSettings& settings,
                             WorkbookAccess workbooks)
    : QObject(&window), window_(window), options_(options), qsettings_(settings),
      workbooks_(std::move(workbooks)), connection_(ConnectionSettings::load(settings))
{
    wizard_ = makeHostAction(&window, "&Statement wizard…", "actionStatementWizard",
                             QKeySequence(Qt::Key_F3), [this] { openStatementWizard(); });
    module_ = makeHostAction(&window, "&Compose for another module…", "actionComposeForModule",
                             QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { composeForModule(); });
    write_ = makeHostAction(&window, "&Write text…", "actionWriteText", QKeySequence(),
                            [this] { writeText(); });
    settings_ = makeHostAction(&window, "Se&ttings…", "actionSettings", QKeySequence(),
                               [this] { editSettings(); });

    serverLabel_ = new QLabel(&window);
    serverLabel_->setObjectName(QStringLiteral("serverLabel"));
    // A permanent widget is not covered by the temporary messages of showStatus().
    window.statusBar()->addPermanentWidget(serverLabel_);
    // The built-in server has not been started yet, so if it is wanted the label names the
    // settings' address until startServerIfWanted() or connectionFacts() runs.
    updateServerLabel();
}

QWidget* WizardActions::dialogParent() const
{
    // Calling an empty std::function throws, hence the test. A callback that returns nullptr is
    // respected and gives a dialog without a parent.
    return workbooks_.dialogParent ? workbooks_.dialogParent() : &window_;
}

void WizardActions::own(QWidget& dialog) const
{
    if (workbooks_.ownDialog)
        workbooks_.ownDialog(dialog);
}

void WizardActions::showFailure(const QString& objectName, const QString& what, const QString& why)
{
    nlw::ui::MessageBox box(QMessageBox::Warning, window_.windowTitle(), what, QMessageBox::Ok,
                            dialogParent());
    box.setObjectName(objectName);
    box.setInformativeText(why);
    box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("ok"));
    // This has to come before exec(), which shows the box; the other dialogs keep the same order.
    own(box);
    box.exec();
}

QMenu* WizardActions::addWizardMenu()
{
    QMenu* menu = window_.menuBar()->addMenu(ht("&Wizard"));
    menu->setObjectName(QStringLiteral("menuWizard"));
    menu->addAction(wizard_);
    menu->addAction(module_);
    menu->addAction(write_);
    menu->addSeparator();
    menu->addAction(settings_);
    return menu;
}

QToolBar* WizardActions::addWizardToolBar()
{
    // The menu's text is used again, without the ampersand that marks its shortcut letter.
    QToolBar* bar = window_.addToolBar(ht("&Wizard").remove(QLatin1Char('&')));
    bar->setObjectName(QStringLiteral("wizardToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(wizard_);
    bar->addAction(module_);
    bar->addAction(write_);
    return bar;
}

void WizardActions::showStatus(const QString& text, int milliseconds)
{
    window_.statusBar()->showMessage(text, milliseconds);
}

void WizardActions::updateServerLabel()
{
    serverLabel_->setText(describeServerChoice(options_.server, connection_, server_));
}

void WizardActions::startServerIfWanted()
{
    // start() stands last in the condition, so it is reached only when the command line names no
    // server, the settings want the built-in one and it is available.
    if (options_.server.isEmpty() && connection_.embeddedServer && EmbeddedServer::available() &&
        !server_.start())
        showStatus(ht("The built-in admin server could not start: %1").arg(server_.error()));
    updateServerLabel();
}

ConnectionFacts WizardActions::connectionFacts()
{
    QString startError;
    const ConnectionFacts facts =
        chooseConnectionFacts(options_.server, connection_, server_, startError);
    if (!startError.isEmpty())
        showStatus(ht("The built-in admin server could not start: %1").arg(startError));
    // The label is renewed after the choice, because starting the server changes the address it
    // shows.
    updateServerLabel();
    return facts;
}

void WizardActions::setConnectionSettings(const ConnectionSettings& settings)
{
    // A failed write does not stop this method: it stays in the status of qsettings_, where
    // editSettings() looks for it. options_ is a reference, so clearing the server below also
    // changes the caller's options.
    connection_ = settings;
    connection_.save(qsettings_);
    // Written now, so that a file that cannot be written is known while the person is there.
    qsettings_.sync();
    // An explicit choice in the dialog replaces the command line's server for this run.
    options_.server.clear();
    updateServerLabel();
}

void WizardActions::openStatementWizard()
{
    // The workbook is asked for before the facts, so that no server is started when there is
    // nothing to work on.
    auto book = workbooks_.wizardBook();
    if (!book)
        return;
    try {
        // The host:: prefix is needed to reach the free function; the bare name would find this
        // method.
        host::openStatementWizard(connectionFacts(), book);
    } catch (const nlw::AutomationError& e) {
        showFailure(QStringLiteral("wizardFailed"), ht("The wizard could not be opened."),
                    e.message());
    }
    // This runs after a failure too, as the wizard may have changed the workbook before it failed.
    if (workbooks_.changed)
        workbooks_.changed();
}

void WizardActions::composeForModule()
{
    QString text;
    try {
        text = host::composeForModule(connectionFacts());
    } catch (const nlw::AutomationError& e) {
        showFailure(QStringLiteral("wizardFailed"), ht("The wizard could not be opened."),
                    e.message());
        return;
    }
    // An empty text means that the wizard was cancelled; a failure arrives as an exception and has
    // already returned above.
    if (text.isEmpty()) {
        showStatus(ht("Nothing was composed: the wizard was cancelled."), StatusMilliseconds);
        return;
    }
    ModuleResultDialog dialog(text, dialogParent());
    own(dialog);
    dialog.exec();
}

void WizardActions::writeText()
{
    WriteTextDialog dialog(
        lastWriteText_, lastWriteMode_,
        [this](const QString& text, const QString& mode) -> QString {
            try {
                // The target is looked up on each write, so the text goes to the workbook and
                // sheet the window names at that moment.
                const auto [book, sheet] = workbooks_.writeTarget();
                QString written = text;
                host::writeText(written, mode, book, sheet);
            } catch (const nlw::AutomationError& e) {
                return e.message();
            }
            if (workbooks_.changed)
                workbooks_.changed();
            return QString();
        },
        dialogParent());
    own(dialog);
    dialog.exec();
    // The text and mode are kept however the dialog was closed, and the next one starts with them.
    // They live in memory only.
    lastWriteText_ = dialog.text();
    lastWriteMode_ = dialog.mode();
}

void WizardActions::editSettings()
{
    // A server from the command line is shown as the address with the built-in one switched off,
    // so accepting the dialog unchanged saves that address in the settings.
    ConnectionSettings shown = connection_;
    if (!options_.server.isEmpty()) {
        shown.embeddedServer = false;
        shown.serverUrl = options_.server;
    }
    SettingsDialog dialog(shown, EmbeddedServer::available(), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The settings must be stored first, because connectionFacts() below reads connection_ and the
    // command line's server, which this call clears.
    setConnectionSettings(dialog.settings());
    // Also starts the built-in server now rather than at the next wizard run; an open wizard
    // asks the server it now names for its lists.
    host::handOverConnectionFacts(connectionFacts());
    // The status comes from the sync() in setConnectionSettings(). By now the new settings are
    // already in use, so a failed write only means that they are not remembered.
    if (qsettings_.status() != QSettings::NoError)
        showFailure(QStringLiteral("settingsNotKept"), ht("The settings could not be kept."),
                    ht("%1 cannot be written; the settings hold until the program ends.")
                        .arg(qsettings_.fileName()));
}

} // namespace logicwiz::host
