// What hostile .xlsx files cost `logicwiz write --engine memory`: each runs as a child process,
// timed, with its peak resident memory. The inputs are small files that once expanded to
// gigabytes: one sheet part named by 2,000 sheets, 100 M empty shared strings, 120 MB of empty
// elements in a cell, and, for scale, 5 M empty shared strings (beyond the shared-string limit)
// and a sheet of 1 M numbers (within every limit). Goal: every hostile file is refused, each
// run stays under 256 MB.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <minizip/zip.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; posix_spawn below takes it to give the child this
// process's environment.
extern char** environ;

namespace {

// The r prefix must be bound here because the sheet entries in the workbook point to their part
// with r:id.
const char* const Namespaces =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QByteArray relationships(const QByteArray& entries)
{
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
           "package/2006/relationships\">" +
           entries + "</Relationships>";
}

QByteArray relationship(const char* id, const char* type, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
           "\" Target=\"" + target + "\"/>";
}

// A package whose parts are written piece by piece, so that a part of hundreds of megabytes
// never sits in memory.
class ZipWriter {
public:
    explicit ZipWriter(const QString& path) : zip_(zipOpen64(path.toUtf8().constData(), 0)) {}
    // Closing writes the zip's central directory, so the file is a readable package only once the
    // writer has gone out of scope.
    ~ZipWriter() { zipClose(zip_, nullptr); }
    // Opens one compressed entry, lets fill stream its bytes into it, and closes it. minizip has
    // one current entry per archive, so fill may write but must not start another part.
    void part(const char* name, const std::function<void(ZipWriter&)>& fill)
    {
        // The last two arguments are deflate level 1, the fastest, and the zip64 flag, which lets
        // an entry pass 4 GB.
        zipOpenNewFileInZip64(zip_, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                              1);
        fill(*this);
        zipCloseFileInZip(zip_);
    }
    void part(const char* name, const QByteArray& content)
    {
        part(name, [&](ZipWriter& z) { z.write(content); });
    }
    void write(const QByteArray& bytes)
    {
        zipWriteInFileInZip(zip_, bytes.constData(), static_cast<unsigned>(bytes.size()));
    }
    // Writes unit the given number of times while holding at most 65,536 copies. For 100,000,000
    // copies of a five-byte element that is 1,525 full chunks of 327,680 bytes, then a last one
    // with the remaining 57,600 copies.
    void repeat(const QByteArray& unit, qint64 times)
    {
        const qint64 perChunk = 1 << 16;
        const QByteArray chunk = unit.repeated(perChunk);
        for (qint64 done = 0; done < times; done += perChunk)
            write(done + perChunk <= times ? chunk : unit.repeated(times - done));
    }

private:
    zipFile zip_;
};

// The package frame: one workbook whose sheets all name worksheets/sheet1.xml.
void frame(ZipWriter& z, int sheets, bool sharedStrings)
{
    z.part("_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml")));
    QByteArray list;
    // Names and sheetIds differ, but every entry carries rId1. A reader that parses the part anew
    // for each sheet multiplies its work: 2,000 sheets over 2,000 rows come to 4,000,000 cells
    // from one small part.
    for (int i = 1; i <= sheets; ++i)
        list += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" +
                QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    z.part("xl/workbook.xml",
           QByteArray("<workbook ") + Namespaces + "><sheets>" + list + "</sheets></workbook>");
    QByteArray rels = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    if (sharedStrings)
        rels += relationship("rId2", "sharedStrings", "sharedStrings.xml");
    z.part("xl/_rels/workbook.xml.rels", relationships(rels));
}

// Each row holds one numeric cell in column A whose value is the row number, so row 3 has A3 = 3.
QByteArray sheetOfRows(int rows)
{
    QByteArray sheet = QByteArray("<worksheet ") + Namespaces + "><sheetData>";
    for (int r = 1; r <= rows; ++r)
        sheet += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                 "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    return sheet + "</sheetData></worksheet>";
}

void emptyStrings(const QString& path, qint64 count)
{
    ZipWriter z(path);
    frame(z, 1, true);
    // The single cell is a plain number and refers to no shared string, so the string table alone
    // makes this input costly.
    z.part("xl/worksheets/sheet1.xml", sheetOfRows(1));
    z.part("xl/sharedStrings.xml", [&](ZipWriter& w) {
        w.write("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
        w.repeat("<si/>", count);
        w.write("</sst>");
    });
}

struct Input {
    const char* name;
    // Writes the whole package to the given path; the ZipWriter inside is destroyed on return,
    // which completes the file before the child opens it.
    std::function<void(const QString&)> make;
};

const Input Inputs[] = {
    {"OnePartNamedBy2000Sheets",
     [](const QString& path) {
         ZipWriter z(path);
         frame(z, 2000, false);
         z.part("xl/worksheets/sheet1.xml", sheetOfRows(2000));
     }},
    {"EmptySharedStrings100M", [](const QString& path) { emptyStrings(path, 100'000'000); }},
    {"EmptySharedStrings5M", [](const QString& path) { emptyStrings(path, 5'000'000); }},
    {"EmptyElementsInACell120MB",
     [](const QString& path) {
         ZipWriter z(path);
         frame(z, 1, false);
         z.part("xl/worksheets/sheet1.xml", [](ZipWriter& w) {
             w.write(QByteArray("<worksheet ") + Namespaces +
                     "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>");
             // These elements sit inside the still open cell A1, after its value: 30,000,000 times
             // four bytes gives the 120 MB.
             w.repeat("<a/>", 30'000'000);
             w.write("</c></row></sheetData></worksheet>");
         });
     }},
    {"NumbersInOneSheet1M",
     [](const QString& path) {
         ZipWriter z(path);
         frame(z, 1, false);
         z.part("xl/worksheets/sheet1.xml", [](ZipWriter& w) {
             w.write(QByteArray("<worksheet ") + Namespaces + "><sheetData>");
             // Rows go out in batches of 1,000 to keep the text in memory small; the last batch
             // starts at 999,001 and ends at 1,000,000. The cells have no r attribute, so their
             // column follows from their order alone.
             for (int r = 1; r <= 1'000'000; r += 1000) {
                 QByteArray rows;
                 for (int i = r; i < r + 1000; ++i)
                     rows += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" +
                             QByteArray::number(i) + "</v></c></row>";
                 w.write(rows);
             }
             w.write("</sheetData></worksheet>");
         });
     }},
};

void loadInChild(benchmark::State& state, const Input& input)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("input.xlsx"));
    // The input is built before the loop, so its generation is not part of the reported time.
    input.make(file);
    // argv below keeps bare pointers into tool and in, so both must live until the last spawn.
    const QByteArray tool = NLW_BINARY_DIR "/bin/logicwiz";
    const QByteArray in = file.toUtf8();
    // The save goes to a folder that does not exist, so a workbook within the limits is
    // loaded and written, and only the save fails.
    const char* argv[] = {tool.constData(), "write",
                          "--engine",       "memory",
                          "--mode",         "0",
                          "--text",         "A",
                          "--cell",         "A1",
                          "--in",           in.constData(),
                          "--out",          "/nonexistent/o.xlsx",
                          nullptr};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's output and error text are discarded, which keeps them out of the benchmark's
        // own table.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns the error number itself, so anything but zero means that no child
        // was started.
        if (posix_spawn(&pid, tool.constData(), &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            state.SkipWithError("logicwiz cannot be started");
            return;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        // wait4 returns the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
        // largest peak among all children so far, and a big early input would hide the later ones.
        wait4(pid, &status, 0, &usage);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
        state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // A child ended by a signal is shown as a shell would show it: signal 9 gives 137. The
        // code is only reported, so a refusal has to be read from this counter.
        state.counters["exit"] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        state.counters["input_KB"] = static_cast<double>(QFile(file).size()) / 1024.0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Registration has to come before RunSpecifiedBenchmarks. The lambda holds a reference to its
    // input, which stays valid because Inputs lives as long as the program.
    for (const Input& input : Inputs)
        benchmark::RegisterBenchmark(input.name,
                                     [&input](benchmark::State& s) { loadInChild(s, input); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
