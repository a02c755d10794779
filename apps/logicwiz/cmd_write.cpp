// logicwiz write: writes a text into a workbook with SaveFuncWiz, called late-bound by name as a
// host calls it, and saves the result: through the office's spreadsheet engine where the build
// has it (formulas, formats and styles stay), else through the in-memory host.
#include "Command.h"
#include "CommandLine.h"
#include "ProgramModules.h"

#include "host/AutomationError.h"
#include "host/memory/CellReference.h"
#include "write/TargetLock.h"
#include "write/WriteJob.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace logicwiz {

namespace {

using write::WriteJob;

// Writes one text into a workbook through one of two engines and prints the caller's text
// afterwards. runWrite checks the options, gathers them in a WriteJob and picks calc or memory. If
// that engine can be called in this process it runs the job; if not, the same arguments go to a
// program module. The text comes from --text through unescape or from --text-file through
// readTextFile, and the result goes out through escape. Both failures caught at the end become a
// message and a failed status.
const char* const Synopsis = "--mode M (--text TEXT | --text-file FILE) --cell REF "
                             "[--sheet NAME] [--in BOOK] --out OUT [--engine calc|memory] "
                             "[--values-only]";

// How long a write waits for another write of the same file to end.
constexpr std::chrono::seconds TargetLockBound{10};

// Text files beyond this are refused rather than read into memory.
constexpr qint64 MaxTextFileBytes = 16LL * 1024 * 1024;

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
        // Steps from the backslash to the character after it, and the loop's own step then passes
        // both. So \\n in the input gives a backslash and the letter n, not a line feed. A
        // backslash at the very end has no partner and refuses the text.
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

// The reverse of unescape: what it prints can be given back as --text and yields the same text. It
// also keeps the result on one output line when the text holds line feeds.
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

// Every byte of fd up to its end, or more than limit bytes when it holds more; false on a read
// error (errno says which). A pipe or FIFO gives its text in pieces as its writer sends them.
bool readToEnd(int fd, qint64 limit, QByteArray& bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard input that another program made non-blocking: wait for the next piece.
            pollfd ready{fd, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(chunk, n);
        if (bytes.size() > limit)
            return true;
    }
}

// The text of a file ("-": standard input) as it stands, UTF-8, without the one line break that
// ends most files. Read to its end, so a pipe's text is never cut at its first piece. Failures
// are AutomationErrors.
QString readTextFile(const QString& name)
{
    const bool fromStdin = name == QLatin1String("-");
    const QString shown = fromStdin ? QStringLiteral("standard input") : name;
    QFile file;
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)
                                  : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw nlw::AutomationError(
            QStringLiteral("Cannot read the text from %1: %2").arg(shown, file.errorString()));
    QByteArray bytes;
    if (!readToEnd(file.handle(), MaxTextFileBytes, bytes))
        throw nlw::AutomationError(QStringLiteral("Cannot read the text from %1: %2")
                                       .arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    if (bytes.size() > MaxTextFileBytes)
        throw nlw::AutomationError(QStringLiteral("The text in %1 is larger than %2 MiB")
                                       .arg(shown)
                                       .arg(MaxTextFileBytes >> 20));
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

int runWrite(const QStringList& args)
{
    CommandLine line(
        QStringLiteral("write"), QString::fromLatin1(Synopsis),
        QStringLiteral("Writes a text into a sheet with the worksheet writer SaveFuncWiz, as a "
                       "host add-in calls it, and saves the workbook. Prints the caller's text "
                       "as it stands after the call (mode 2 changes it)."));
    line.addValueOption(QStringLiteral("mode"), QStringLiteral("M"),
                        QStringLiteral("the layout: 1 a spaced block of the \"/\"-separated "
                                       "pieces, 2 the pieces inserted as rows (line feeds "
                                       "become \"/\", tabs go), 3 the lines from the cell down, "
                                       "each further line in a row inserted for it, anything "
                                       "else the whole text in the cell"));
    line.addValueOption(QStringLiteral("text"), QStringLiteral("TEXT"),
                        QStringLiteral("the text; \\n, \\t, \\r and \\\\ stand for a line "
                                       "feed, a tab, a carriage return and a backslash"));
    line.addValueOption(QStringLiteral("text-file"), QStringLiteral("FILE"),
                        QStringLiteral("read the text from FILE (UTF-8, as it stands, one final "
                                       "line break dropped, up to 16 MiB); - reads standard "
                                       "input"));
    line.addValueOption(QStringLiteral("cell"), QStringLiteral("REF"),
                        QStringLiteral("the active cell the writer starts from, such as B5"));
    line.addValueOption(QStringLiteral("sheet"), QStringLiteral("NAME"),
                        QStringLiteral("the active sheet (default: the workbook's own)"));
    line.addValueOption(QStringLiteral("in"), QStringLiteral("BOOK"),
                        QStringLiteral("start from this workbook (.xlsx; with the calc engine "
                                       "also .ods, .xls) instead of a new one with \"Sheet1\""));
    line.addValueOption(QStringLiteral("out"), QStringLiteral("OUT"),
                        QStringLiteral("save the result here; an existing file is replaced only "
                                       "once the new one is complete"));
    line.addValueOption(
        QStringLiteral("engine"), QStringLiteral("calc|memory"),
        write::calcEngineBuilt()
            ? QStringLiteral("calc (the default): the office's spreadsheet engine, which keeps "
                             "formulas, formats and styles and the file's format; memory: the "
                             "in-memory host, which keeps values only")
            : QStringLiteral("memory (the only one in this build): the in-memory host, which "
                             "keeps values only; calc needs a build with the LibreOffice Calc "
                             "host"));
    line.addFlag(QStringLiteral("values-only"),
                 QStringLiteral("with the memory engine, save a workbook that holds formulas, "
                                "formats or other things it cannot keep as values alone"));
    if (const auto done = line.parse(args))
        return *done;

    WriteJob job;
    bool calc = write::calcEngineBuilt();
    const auto mode = line.value(QStringLiteral("mode"));
    const auto text = line.value(QStringLiteral("text"));
    const auto textFile = line.value(QStringLiteral("text-file"));
    const auto cell = line.value(QStringLiteral("cell"));
    const auto out = line.value(QStringLiteral("out"));
    job.sheet = line.value(QStringLiteral("sheet"));
    job.in = line.value(QStringLiteral("in"));
    job.valuesOnly = line.isSet(QStringLiteral("values-only"));
    if (!line.positional().isEmpty())
        return line.usageError(
            QStringLiteral("unexpected argument '%1'").arg(line.positional().first()));
    if (!mode || !(text || textFile) || !cell || !out)
        return line.usageError(
            QStringLiteral("--mode, --text or --text-file, --cell and --out are required"));
    if (text && textFile)
        return line.usageError(QStringLiteral("give --text or --text-file, not both"));
    if (out->isEmpty())
        return line.usageError(QStringLiteral("--out needs a file name"));
    if (textFile && textFile->isEmpty())
        return line.usageError(QStringLiteral("--text-file needs a file name, or -"));
    if (text) {
        const auto unescaped = unescape(*text);
        if (!unescaped)
            return line.usageError(
                QStringLiteral("--text: only \\n, \\t, \\r and \\\\ are escapes"));
        job.text = *unescaped;
    }
    const auto ref = nlw::host::parseCellRef(*cell);
    if (!ref)
        return line.usageError(QStringLiteral("--cell \"%1\" is not a cell such as B5").arg(*cell));
    if (const auto engine = line.value(QStringLiteral("engine"))) {
        if (*engine != QLatin1String("calc") && *engine != QLatin1String("memory"))
            return line.usageError(QStringLiteral("--engine \"%1\": calc or memory").arg(*engine));
        calc = *engine == QLatin1String("calc");
    }
    job.mode = *mode;
    job.row = ref->row;
    job.column = ref->column;
    job.out = *out;
    if (calc && !write::calcEngineBuilt())
        return line.failed(QStringLiteral("logicwiz was built without the LibreOffice Calc host; "
                                          "use --engine memory"));
    // The engines are in logicwiz's modules: the command runs there as a whole, before anything
    // (standard input) is read here.
    const write::Engine engine = calc ? write::calcEngine() : write::memoryEngine();
    if (!engine)
        return runInModule(calc ? ProgramModule::Full : ProgramModule::Xlsx,
                           QStringLiteral("write"), args);

    try {
        if (textFile)
            job.text = readTextFile(*textFile);
        // From reading the workbook to replacing it, no other write of the target runs.
        const write::TargetLock lock(job.out, TargetLockBound);
        const QString callerText = engine(job);
        QTextStream(stdout) << escape(callerText) << "\n";
        return ExitDone;
    } catch (const nlw::AutomationError& e) {
        return line.failed(e.message());
    } catch (const std::bad_alloc&) {
        return line.failed(QStringLiteral("there is not enough memory for this workbook"));
    }
}

} // namespace

LOGICWIZ_COMMAND("write",
                 "write --mode M (--text TEXT | --text-file FILE) --cell REF [--in BOOK] "
                 "--out OUT ...   write a text with SaveFuncWiz (logicwiz write --help)",
                 runWrite);

} // namespace logicwiz
