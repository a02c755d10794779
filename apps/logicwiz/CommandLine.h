#pragma once
// One command's command line, shared by every sub-command of logicwiz: its options
// (QCommandLineParser), its help (--help, and `logicwiz help COMMAND`) and its messages on
// stderr, each starting "logicwiz COMMAND: ".
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace logicwiz {

// The exit status of every command.
enum ExitStatus : int {
    ExitDone = 0,   // the work is done
    ExitUsage = 1,  // the command line was wrong; nothing was done
    ExitFailed = 2, // the work failed; the reason is on stderr
};

class CommandLine {
public:
    // synopsis: the arguments after "logicwiz COMMAND", e.g. "[--dir DIR] NAME".
    // description: what the command does, a few lines, shown by --help.
    CommandLine(const QString& command, const QString& synopsis, const QString& description);

    // An option that takes a value: "--name VALUE".
    void addValueOption(const QString& name, const QString& valueName, const QString& help);
    void addFlag(const QString& name, const QString& help);

    // Parses the arguments after the command's name. Nothing: go on with the command.
    // Otherwise the command ends with that status: ExitDone after printing its help,
    // ExitUsage after a usage error (an unknown option, a missing value, an option given twice).
    std::optional<int> parse(const QStringList& args);
    // The value of an option given at most once; nothing when it is absent.
    std::optional<QString> value(const QString& name) const;
    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QStringList positional() const { return parser_.positionalArguments(); }

    // "logicwiz COMMAND: WHY" and a pointer to the help on stderr; returns ExitUsage.
    int usageError(const QString& why) const;
    // "logicwiz COMMAND: WHY" on stderr; returns ExitFailed.
    int failed(const QString& why) const;

    QString helpText() const;

private:
    void add(const QCommandLineOption& option);

    QString command_;
    QString synopsis_;
    QString description_;
    QCommandLineParser parser_;
    QList<QCommandLineOption> options_; // in the order the help lists them
};

// The words on the exit statuses, as the help of every command ends.
QString exitStatusHelp();

// The width of the help texts, as a terminal shows them.
inline constexpr int HelpColumns = 80;
// text with every line longer than HelpColumns broken at spaces; the continuations start at
// column hang, or at the line's own indentation when hang is negative.
QString wrappedHelp(const QString& text, int hang = -1);

} // namespace logicwiz
