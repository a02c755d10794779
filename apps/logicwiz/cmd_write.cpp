// logicwiz write: writes a text into a workbook with SaveFuncWiz, called late-bound by name as a
// host calls it, and saves the result: through the office's spreadsheet engine where the build
// has it (formulas, formats and styles stay), else through the in-memory host.
#include "Command.h"

#include "host/AutomationError.h"
#include "host/memory/CellReference.h"
#include "write/WriteJob.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <new>
#include <optional>

namespace logicwiz {

namespace {

using write::WriteJob;

const char* const Synopsis = "write --mode M (--text TEXT | --text-file FILE) --cell REF "
                             "[--sheet NAME] [--in BOOK] --out OUT [--engine calc|memory] "
                             "[--values-only]";

// Text files beyond this are refused rather than read into memory.
constexpr qint64 MaxTextFileBytes = 16LL * 1024 * 1024;

enum Exit { Done = 0, Usage = 1, Failed = 2 };

struct UsageError {
    QString why;
};

int usageFailure(const QString& why)
{
    QTextStream err(stderr);
    err << "logicwiz write: " << why << "\n";
    err << "usage: logicwiz " << Synopsis << "\n";
    err << "(logicwiz write --help describes every option)\n";
    return Usage;
}

int workFailure(const QString& message)
{
    QTextStream(stderr) << "logicwiz write: " << message << "\n";
    return Failed;
}

// \n, \t, \r and \\ stand for LF, TAB, CR and a backslash; any other escape is refused.
std::optional<QString> unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// The text of a file ("-": standard input) as it stands, UTF-8, without the one line break that
// ends most files. Failures are AutomationErrors.
QString readTextFile(const QString& name)
{
    const bool fromStdin = name == QLatin1String("-");
    const QString shown = fromStdin ? QStringLiteral("standard input") : name;
    QFile file;
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw nlw::AutomationError(
            QStringLiteral("Cannot read the text from %1: %2").arg(shown, file.errorString()));
    const QByteArray bytes = file.read(MaxTextFileBytes + 1);
    if (bytes.size() > MaxTextFileBytes)
        throw nlw::AutomationError(QStringLiteral("The text in %1 is larger than %2 MiB")
                                       .arg(shown)
                                       .arg(MaxTextFileBytes >> 20));
    if (file.error() != QFileDevice::NoError)
        throw nlw::AutomationError(
            QStringLiteral("Cannot read the text from %1: %2").arg(shown, file.errorString()));
    // Stateless: a sequence cut off at the end is an error too, not a wait for more bytes.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError())
        throw nlw::AutomationError(QStringLiteral("The text in %1 is not UTF-8").arg(shown));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

struct Options {
    QCommandLineOption mode{"mode",
                            "The layout: 1 a spaced block of the \"/\"-separated pieces, "
                            "2 the pieces inserted as rows (line feeds become \"/\", "
                            "tabs go), 3 the lines from the cell down, each in a row of "
                            "its own, anything else the whole text in the cell.",
                            "M"};
    QCommandLineOption text{"text",
                            "The text; \\n, \\t, \\r and \\\\ stand for a line feed, a tab, a "
                            "carriage return and a backslash.",
                            "TEXT"};
    QCommandLineOption textFile{"text-file",
                                "Read the text from FILE (UTF-8, as it stands; one final line "
                                "break is dropped); - reads standard input.",
                                "FILE"};
    QCommandLineOption cell{"cell", "The active cell the writer starts from, such as B5.", "REF"};
    QCommandLineOption sheet{"sheet", "The active sheet (default: the workbook's own).", "NAME"};
    QCommandLineOption in{"in",
                          "Start from this workbook (.xlsx; with the calc engine also .ods, "
                          ".xls) instead of a new one with \"Sheet1\".",
                          "BOOK"};
    QCommandLineOption out{"out",
                           "Save the result here; an existing file is replaced only once the "
                           "new one is complete. The calc engine keeps the format of --in.",
                           "OUT"};
    QCommandLineOption engine{
        "engine",
        write::calcEngineBuilt()
            ? "calc (the default): the office's spreadsheet engine, which keeps formulas, "
              "formats and styles; memory: the in-memory host, which keeps values only."
            : "memory (the only one in this build): the in-memory host, which keeps values "
              "only; calc needs a build with the LibreOffice Calc host.",
        "calc|memory"};
    QCommandLineOption valuesOnly{"values-only",
                                  "With the memory engine, save a workbook that holds formulas, "
                                  "formats or other things it cannot keep, as values alone."};
    QCommandLineOption help{{"h", "help"}, "Show this help."};

    void addTo(QCommandLineParser& parser) const
    {
        parser.addOptions({mode, text, textFile, cell, sheet, in, out, engine, valuesOnly, help});
    }
};

QString helpText(const QCommandLineParser& parser)
{
    QString options = parser.helpText();
    // Qt's text begins with its own usage line and a blank line; ours says more.
    const qsizetype start = options.indexOf(QLatin1String("Options:"));
    if (start > 0)
        options = options.mid(start);
    return QStringLiteral("usage: logicwiz %1\n\n"
                          "Writes a text into a sheet with the worksheet writer SaveFuncWiz, "
                          "as a host add-in calls it, and saves the workbook.\n"
                          "The tool prints the caller's text as it stands after the call (mode "
                          "2 changes it).\n\n")
               .arg(QString::fromLatin1(Synopsis)) +
           options +
           QStringLiteral("\nExit status: 0 done, 1 a usage error, 2 the work failed (nothing "
                          "was saved).\n");
}

// The value of an option given at most once.
std::optional<QString> single(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        throw UsageError{QStringLiteral("--%1 is given twice").arg(option.names().constLast())};
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

int runWrite(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const Options o;
    o.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("logicwiz write")} + args))
        return usageFailure(parser.errorText());
    if (parser.isSet(o.help)) {
        QTextStream(stdout) << helpText(parser);
        return Done;
    }

    WriteJob job;
    bool calc = write::calcEngineBuilt();
    std::optional<QString> textFile;
    try {
        if (!parser.positionalArguments().isEmpty())
            throw UsageError{QStringLiteral("unknown argument \"%1\"")
                                 .arg(parser.positionalArguments().first())};
        const auto mode = single(parser, o.mode);
        const auto text = single(parser, o.text);
        textFile = single(parser, o.textFile);
        const auto cell = single(parser, o.cell);
        const auto out = single(parser, o.out);
        job.sheet = single(parser, o.sheet);
        job.in = single(parser, o.in);
        job.valuesOnly = parser.isSet(o.valuesOnly);
        if (!mode || !(text || textFile) || !cell || !out)
            throw UsageError{QStringLiteral("--mode, --text or --text-file, --cell and --out "
                                            "are required")};
        if (text && textFile)
            throw UsageError{QStringLiteral("give --text or --text-file, not both")};
        if (out->isEmpty())
            throw UsageError{QStringLiteral("--out needs a file name")};
        if (textFile && textFile->isEmpty())
            throw UsageError{QStringLiteral("--text-file needs a file name, or -")};
        if (text) {
            const auto unescaped = unescape(*text);
            if (!unescaped)
                throw UsageError{QStringLiteral("--text: only \\n, \\t, \\r and \\\\ are "
                                                "escapes")};
            job.text = *unescaped;
        }
        const auto ref = nlw::host::parseCellRef(*cell);
        if (!ref)
            throw UsageError{QStringLiteral("--cell \"%1\" is not a cell such as B5").arg(*cell)};
        if (const auto engine = single(parser, o.engine)) {
            if (*engine != QLatin1String("calc") && *engine != QLatin1String("memory"))
                throw UsageError{QStringLiteral("--engine \"%1\": calc or memory").arg(*engine)};
            calc = *engine == QLatin1String("calc");
        }
        job.mode = *mode;
        job.row = ref->row;
        job.column = ref->column;
        job.out = *out;
    } catch (const UsageError& e) {
        return usageFailure(e.why);
    }

    try {
        if (textFile)
            job.text = readTextFile(*textFile);
        const QString callerText = calc ? write::writeWithCalc(job) : write::writeWithMemory(job);
        QTextStream(stdout) << escape(callerText) << "\n";
        return Done;
    } catch (const nlw::AutomationError& e) {
        return workFailure(e.message());
    } catch (const std::bad_alloc&) {
        return workFailure(QStringLiteral("there is not enough memory for this workbook"));
    }
}

} // namespace

LOGICWIZ_COMMAND("write",
                 "write --mode M (--text TEXT | --text-file FILE) --cell REF [--in BOOK] "
                 "--out OUT ...   write a text with SaveFuncWiz (logicwiz write --help)",
                 runWrite);

} // namespace logicwiz
