/*
 * Turns a command's arguments into options, positional arguments or an exit status, and builds the
 * help and error texts that go with them. The options are declared first, because add() gives each
 * one both to the Qt parser and to options_, the list that parse() checks for repeats and
 * helpText() prints. parse() either lets the command go on or has already printed its message and
 * returns the status to end with. The wrapping functions at the top lay out the help.
 */
#include "CommandLine.h"

#include <QTextStream>

#include <algorithm>

namespace logicwiz {

namespace {

const QString HelpName = QStringLiteral("help");

// "-h, --help" or "--dir DIR": how an option is written in the help.
QString spelled(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

// A line of nothing but blanks counts as all indentation, so wrappedLine() finds no cut in it and
// leaves it whole.
qsizetype indentationOf(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && line.at(n) == u' ')
        ++n;
    return n;
}

// Each pass moves at least one word to out, so the loop ends even when the continuation indent is
// wide.
QString wrappedLine(QString line, int hang)
{
    // Taken once from the line as given, since later passes see a line that already starts with
    // the continuation indent.
    const qsizetype indent = hang >= 0 ? hang : indentationOf(line);
    QString out;
    while (line.size() > HelpColumns) {
        // The last blank that keeps the line within the width, past the indentation; a word
        // longer than the width stays whole.
        const qsizetype start = indentationOf(line);
        // The search runs backwards from index 80; a blank right there still leaves 80 characters
        // before it.
        qsizetype cut = line.lastIndexOf(u' ', HelpColumns);
        if (cut <= start)
            cut = line.indexOf(u' ', HelpColumns);
        if (cut <= start)
            break;
        // The blanks on both sides of the cut are dropped, so none trail the finished line or
        // shift the next one.
        qsizetype end = cut;
        while (end > start && line.at(end - 1) == u' ')
            --end;
        out += line.left(end) + u'\n';
        qsizetype rest = cut;
        while (rest < line.size() && line.at(rest) == u' ')
            ++rest;
        line = QString(indent, u' ') + line.mid(rest);
    }
    return out + line;
}

} // namespace

QString wrappedHelp(const QString& text, int hang)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = wrappedLine(line, hang);
    return lines.join(u'\n');
}

QString exitStatusHelp()
{
    return QStringLiteral("Exit status: 0 done, 1 a usage error (nothing was done), 2 the work "
                          "failed (the reason is on stderr).");
}

CommandLine::CommandLine(const QString& command, const QString& synopsis,
                         const QString& description)
    : command_(command), synopsis_(synopsis), description_(description)
{
    // "-abc" is not three options: the commands have long options only, and a text such as
    // "-x" would otherwise be split into letters.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Must stay the first add(): helpText() takes the first entry of options_ to be the help.
    add(QCommandLineOption({QStringLiteral("h"), HelpName}, QStringLiteral("show this help")));
}

void CommandLine::addValueOption(const QString& name, const QString& valueName, const QString& help)
{
    add(QCommandLineOption(name, help, valueName));
}

void CommandLine::addFlag(const QString& name, const QString& help)
{
    add(QCommandLineOption(name, help));
}

void CommandLine::add(const QCommandLineOption& option)
{
    parser_.addOption(option);
    options_ << option;
}

std::optional<int> CommandLine::parse(const QStringList& args)
{
    if (!parser_.parse(QStringList{QStringLiteral("logicwiz")} + args))
        return usageError(parser_.errorText());
    if (parser_.isSet(HelpName)) {
        QTextStream(stdout) << helpText();
        return ExitDone;
    }
    // Flags have no value name and may be repeated; "--dir a --dir b" is refused, as value() would
    // report just one of them.
    for (const QCommandLineOption& option : std::as_const(options_)) {
        if (!option.valueName().isEmpty() && parser_.values(option).size() > 1)
            return usageError(QStringLiteral("--%1 is given twice").arg(option.names().last()));
    }
    return std::nullopt;
}

// An option given with an empty value yields an empty string, not nothing.
std::optional<QString> CommandLine::value(const QString& name) const
{
    if (!parser_.isSet(name))
        return std::nullopt;
    return parser_.value(name);
}

// Prints and returns the status but does not end the process; the caller has to return it.
int CommandLine::usageError(const QString& why) const
{
    QTextStream(stderr) << "logicwiz " << command_ << ": " << why << "\n"
                        << "usage: logicwiz " << command_ << " " << synopsis_ << "\n"
                        << "Try 'logicwiz help " << command_ << "' for more.\n";
    return ExitUsage;
}

int CommandLine::failed(const QString& why) const
{
    QTextStream(stderr) << "logicwiz " << command_ << ": " << why << "\n";
    return ExitFailed;
}

QString CommandLine::helpText() const
{
    QString text =
        wrappedHelp(QStringLiteral("usage: logicwiz %1 %2").arg(command_, synopsis_), 4) +
        QStringLiteral("\n\n%1\n\nOptions:\n").arg(wrappedHelp(description_.trimmed()));
    // The command's own options first, --help (added first) last.
    QList<QCommandLineOption> listed = options_.mid(1);
    listed << options_.first();
    // With "-h, --help" (10) and "--dir DIR" (9) the width is 10, and descriptions start at column
    // 14: two blanks before and two after.
    qsizetype width = 0;
    for (const QCommandLineOption& option : listed)
        width = std::max(width, spelled(option).size());
    // Each description beside its option, its further lines in the same column.
    for (const QCommandLineOption& option : listed)
        text += wrappedHelp(QStringLiteral("  %1  %2")
                                .arg(spelled(option).leftJustified(width), option.description()),
                            int(width) + 4) +
                u'\n';
    return text + u'\n' + wrappedHelp(exitStatusHelp()) + u'\n';
}

} // namespace logicwiz
