/*
 * Turns the command line into options or one error text, and checks the values that the rest of
 * the program relies on. parseHostOptions first collects the words, then tests the address, the
 * office connection and the combinations of options, with isLocalCalcConnection and isCalcCommand
 * deciding which connections and commands are accepted. Callers must look at the error first,
 * because the options may be half filled when it is set.
 */
#include "host/HostOptions.h"

#include <QRegularExpression>
#include <QUrl>

namespace logicwiz::host {

// Works in two passes: the loop stops at the first unknown option or missing value, and the checks
// after it see the complete set, so the order of options does not matter to them.
ParsedHostOptions parseHostOptions(const QStringList& args)
{
    ParsedHostOptions parsed;
    // Kept as text until the loop is done, so that it can share the string target below; it
    // becomes a number further down.
    QString control;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QLatin1String("--calc")) {
            parsed.options.calc = true;
            // The file is optional: the next word is one unless it is another option.
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")) &&
                !args[i + 1].isEmpty())
                parsed.options.calcFile = args[++i];
            continue;
        }
        // Points at the field that takes the next word; null after the chain means the option is
        // unknown. A repeated option overwrites its earlier value.
        QString* target = nullptr;
        if (option == QLatin1String("--server"))
            target = &parsed.options.server;
        else if (option == QLatin1String("--workbook"))
            target = &parsed.options.workbook;
        else if (option == QLatin1String("--settings"))
            target = &parsed.options.settingsFile;
        else if (option == QLatin1String("--calc-connect"))
            target = &parsed.options.calcConnect;
        else if (option == QLatin1String("--calc-command"))
            target = &parsed.options.calcCommand;
        else if (option == QLatin1String("--calc-document"))
            target = &parsed.options.calcDocument;
        else if (option == QLatin1String("--calc-control"))
            target = &control;
        if (!target) {
            parsed.error = QStringLiteral("unknown option '%1'").arg(option);
            return parsed;
        }
        // An empty word counts as missing, so an option that was given can later be told from one
        // that was not by isEmpty() alone. A word that starts with "--" is taken as the value
        // here, unlike after --calc.
        if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
            parsed.error = QStringLiteral("%1 needs a value").arg(option);
            return parsed;
        }
        *target = args[++i];
    }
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
        // A connection implies the Calc host even without --calc, so the --workbook check at the
        // end applies to it too.
        parsed.options.calc = true;
        if (!isLocalCalcConnection(parsed.options.calcConnect))
            parsed.error = QStringLiteral("--calc-connect needs \"pipe,name=NAME\" or "
                                          "\"socket,host=127.0.0.1,port=PORT\", not '%1'")
                               .arg(parsed.options.calcConnect);
    }
    if (parsed.error.isEmpty() && !control.isEmpty()) {
        bool number = false;
        // toInt clears the flag for text that is no number or does not fit an int; "-1" converts
        // but is refused by the sign test.
        parsed.options.calcControl = control.toInt(&number);
        if (!number || parsed.options.calcControl < 0)
            parsed.error =
                QStringLiteral("--calc-control needs a file descriptor, not '%1'").arg(control);
    }
    // Any one of the three options requires the whole set: a known command, a connection and no
    // file. With --calc-document alone, for example, the empty command name is what gets reported.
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
    if (parsed.error.isEmpty() && parsed.options.calc && !parsed.options.workbook.isEmpty())
        parsed.error = QStringLiteral("--workbook is for the demo host; give the file to --calc");
    return parsed;
}

// Accepts a named pipe or a socket on this machine only, in exactly the two spellings below; other
// hosts, extra parameters or spaces make it false.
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
    // At most five digits match, so the conversion cannot overflow, but 0 and values such as 70000
    // still pass the pattern and are refused by the range test.
    const int port = match.captured(2).toInt();
    return port >= 1 && port <= 65535;
}

// Compares exactly, including case; an empty name is no command, which the parser relies on to
// report a missing one.
bool isCalcCommand(const QString& name)
{
    return name == QLatin1String("StatementWizard") || name == QLatin1String("ComposeForModule") ||
           name == QLatin1String("WriteText");
}

QString hostUsage()
{
    // Leaves out --calc-command, --calc-document and --calc-control, which the office extension
    // passes rather than a user.
    return QStringLiteral("usage: logicwiz [--server URL] [--workbook FILE.xlsx] "
                          "[--settings FILE.ini] [--calc [FILE]] [--calc-connect CONNECTION]");
}

} // namespace logicwiz::host
