/*
 * Turns the command line into ParsedHostOptions in two passes: option values are first copied as
 * text, then checked, with isLocalCalcConnection() and isCalcCommand() deciding which Calc
 * connections and commands are accepted. The order matters: --calc-connect switches Calc mode on
 * before the later checks read it, and the checks from --calc-control on run only while no error
 * is set. hostUsage() and hostHelp() hold the matching texts, so a changed option has to be
 * changed there too.
 */
#include "demohost/HostOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>

namespace logicwiz::host {

// The options may be half filled when error is set, so a caller has to look at error first. args
// must not hold the program's name.
ParsedHostOptions parseHostOptions(const QStringList& args)
{
    ParsedHostOptions parsed;
    QString control;
    QCommandLineParser parser;
    // Makes "-server URL" mean the same as "--server URL" instead of a run of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption server(QStringLiteral("server"), QString(), QStringLiteral("URL"));
    const QCommandLineOption workbook(QStringLiteral("workbook"), QString(),
                                      QStringLiteral("FILE"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(),
                                      QStringLiteral("FILE"));
    const QCommandLineOption calc(QStringLiteral("calc"));
    const QCommandLineOption calcConnect(QStringLiteral("calc-connect"), QString(),
                                         QStringLiteral("CONNECTION"));
    // Given by the office extension when it starts logicwiz for a command of Calc's menu.
    const QCommandLineOption calcCommand(QStringLiteral("calc-command"), QString(),
                                         QStringLiteral("COMMAND"));
    const QCommandLineOption calcDocument(QStringLiteral("calc-document"), QString(),
                                          QStringLiteral("ID"));
    const QCommandLineOption calcControl(QStringLiteral("calc-control"), QString(),
                                         QStringLiteral("FD"));
    // -h and --help are not known to this parser, which would reject them; a caller has to answer
    // them beforehand.
    parser.addOptions(
        {server, workbook, settings, calc, calcConnect, calcCommand, calcDocument, calcControl});
    // parse() skips the first item as the program's name, so one is put in front. Unlike
    // process(), it returns on an error instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("logicwiz")} + args)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    const std::pair<const QCommandLineOption*, QString*> valued[] = {
        {&server, &parsed.options.server},
        {&workbook, &parsed.options.workbook},
        {&settings, &parsed.options.settingsFile},
        {&calcConnect, &parsed.options.calcConnect},
        {&calcCommand, &parsed.options.calcCommand},
        {&calcDocument, &parsed.options.calcDocument},
        {&calcControl, &control}};
    for (const auto& [option, target] : valued) {
        const QStringList values = parser.values(*option);
        const QString name = QStringLiteral("--") + option->names().first();
        // Without this check the second value would be dropped silently, as only the first is
        // copied.
        if (values.size() > 1) {
            parsed.error = QStringLiteral("%1 is given twice").arg(name);
            return parsed;
        }
        // A missing value is already a parse error; this catches an empty one, as in --workbook
        // "", which would later read as not given.
        if (!values.isEmpty() && values.first().isEmpty()) {
            parsed.error = QStringLiteral("%1 needs a value").arg(name);
            return parsed;
        }
        if (!values.isEmpty())
            *target = values.first();
    }
    parsed.options.calc = parser.isSet(calc);
    // The one word that is not an option is the file for --calc.
    const QStringList words = parser.positionalArguments();
    // Calc mode counts here only through --calc itself: "--calc a.ods" passes, while "a.ods"
    // alone, or with just --calc-connect, is refused.
    if (words.size() > 1 || (!words.isEmpty() && !parsed.options.calc)) {
        parsed.error = QStringLiteral("unexpected argument '%1'").arg(words.last());
        return parsed;
    }
    if (!words.isEmpty())
        parsed.options.calcFile = words.first();
    if (!parsed.options.server.isEmpty()) {
        const QUrl url(parsed.options.server, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            parsed.error = QStringLiteral("--server needs an http:// or https:// address, not '%1'")
                               .arg(parsed.options.server);
        // The wizard appends its own paths to the address.
        while (parsed.options.server.endsWith(QLatin1Char('/')))
            parsed.options.server.chop(1);
    }
    if (!parsed.options.calcConnect.isEmpty()) {
        // A connection implies Calc mode, so --calc may be left out.
        parsed.options.calc = true;
        if (!isLocalCalcConnection(parsed.options.calcConnect))
            parsed.error = QStringLiteral("--calc-connect needs \"pipe,name=NAME\" or "
                                          "\"socket,host=127.0.0.1,port=PORT\", not '%1'")
                               .arg(parsed.options.calcConnect);
    }
    if (parsed.error.isEmpty() && !control.isEmpty()) {
        bool number = false;
        parsed.options.calcControl = control.toInt(&number);
        // toInt() reports text such as "abc", or a number too big for int, through the flag.
        // Negative values are refused because -1 stands for no descriptor.
        if (!number || parsed.options.calcControl < 0)
            parsed.error =
                QStringLiteral("--calc-control needs a file descriptor, not '%1'").arg(control);
    }
    // Giving one of these three options is enough to require a valid command, so --calc-document
    // alone fails. Descriptor 0 counts as given, hence the >= 0.
    if (parsed.error.isEmpty() &&
        (!parsed.options.calcCommand.isEmpty() || parsed.options.calcControl >= 0 ||
         !parsed.options.calcDocument.isEmpty())) {
        // Only the office extension starts logicwiz this way, and always with its pipe.
        if (!isCalcCommand(parsed.options.calcCommand))
            parsed.error = QStringLiteral("--calc-command needs StatementWizard, "
                                          "ComposeForModule or WriteText, not '%1'")
                               .arg(parsed.options.calcCommand);
        else if (parsed.options.calcConnect.isEmpty())
            parsed.error = QStringLiteral("--calc-command needs --calc-connect");
        else if (!parsed.options.calcFile.isEmpty())
            parsed.error = QStringLiteral("--calc-command works on an open document, not a file");
    }
    // Has to follow the --calc-connect step, which may have turned Calc mode on.
    if (parsed.error.isEmpty() && parsed.options.calc && !parsed.options.workbook.isEmpty())
        parsed.error = QStringLiteral("--workbook is for the demo host; give the file to --calc");
    return parsed;
}

// The pipe name's character set has no comma or semicolon, so a name cannot add further parts to
// the URL it is joined into.
bool isLocalCalcConnection(const QString& connection)
{
    // Anchored to the whole text: "$" would also let a trailing line break through.
    static const QRegularExpression pipe(
        QRegularExpression::anchoredPattern(QStringLiteral("pipe,name=[A-Za-z0-9_.-]{1,100}")));
    static const QRegularExpression socket(QRegularExpression::anchoredPattern(
        QStringLiteral("socket,host=(127\\.0\\.0\\.1|localhost),port=([0-9]{1,5})")));
    if (pipe.match(connection).hasMatch())
        return true;
    const auto match = socket.match(connection);
    if (!match.hasMatch())
        return false;
    const int port = match.captured(2).toInt();
    // Five digits reach 99999, so "port=70000" matches the pattern and is refused here, as is
    // "port=0".
    return port >= 1 && port <= 65535;
}

bool isCalcCommand(const QString& name)
{
    return name == QLatin1String("StatementWizard") || name == QLatin1String("ComposeForModule") ||
           name == QLatin1String("WriteText");
}

QString hostUsage()
{
    // Names only the options a user gives; those of the office extension appear in hostHelp()
    // alone.
    return QStringLiteral("usage: logicwiz [--server URL] [--workbook FILE.xlsx] "
                          "[--settings FILE.ini]\n"
                          "    [--calc [FILE]] [--calc-connect CONNECTION]");
}

QString hostHelp()
{
    // The raw text begins with a line break, which ends the usage's last line.
    return hostUsage() + QStringLiteral(R"(

Opens the demo host: a spreadsheet window over an in-memory workbook with the
statement wizard beside it (Wizard > Statement wizard..., F3).

Options:
  --server URL               a real admin server (http:// or https://) for this
                             run; without it the settings decide (the built-in
                             stand-in server by default)
  --workbook FILE.xlsx       open this workbook instead of a new one
  --settings FILE.ini        remember the host's settings in this file instead
                             of the user's
  --calc [FILE]              work against LibreOffice Calc: a new spreadsheet,
                             or FILE
  --calc-connect CONNECTION  attach to a running office: "pipe,name=NAME" or
                             "socket,host=127.0.0.1,port=PORT"
  --calc-command COMMAND     (used by the office extension) run StatementWizard,
                             ComposeForModule or WriteText on the document
                             --calc-document ID of the office at --calc-connect,
                             taking later commands from the control socket
                             --calc-control FD; no control window is shown
  -h, --help                 show this help

The demo host needs a display (DISPLAY, or QT_QPA_PLATFORM=offscreen).
)");
}

} // namespace logicwiz::host
