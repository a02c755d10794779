#include "write/WriteJob.h"

#include "host/AutomationError.h"

#ifdef NLW_HAVE_CALC_HOST
#include "host/FileReplacement.h"
#include "host/calc/CalcApplication.h"
#include "host/calc/CalcOffice.h"
#include "host/calc/CalcWorkbook.h"
#include "host/calc/OfficeProcess.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/XlsxPackage.h"
#include "write/Interruption.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <unistd.h>
#endif

namespace logicwiz::write {

#ifdef NLW_HAVE_CALC_HOST

namespace {

// The office's filter for a file name's extension; "" when the name says nothing we know.
QString filterForName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const std::pair<const char*, const char*> filters[] = {
        {"xlsx", "Calc MS Excel 2007 XML"},
        {"xlsm", "Calc MS Excel 2007 VBA XML"},
        {"xls", "MS Excel 97"},
        {"ods", "calc8"},
        {"fods", "OpenDocument Spreadsheet Flat XML"},
    };
    for (const auto& [ext, filter] : filters)
        if (suffix == QLatin1String(ext))
            return QString::fromLatin1(filter);
    return QString();
}

// The office has no bounds of its own on what a package makes it build: a file of a few
// kilobytes can take it gigabytes. A workbook package (Office Open XML) goes through the
// bounded reader of the in-memory host first, and what that refuses never reaches the office,
// with the same message as the memory engine gives.
void requireWithinReaderBounds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(4) != QByteArrayLiteral("PK\x03\x04"))
        return; // not a zip package: the office reads it (.xls) or says what it is not
    {
        nlw::host::xlsx::Budget budget(path, nlw::host::xlsx::Limits());
        try {
            nlw::host::xlsx::Package package(path, budget);
            if (!package.has(QStringLiteral("[Content_Types].xml")) ||
                package.has(QStringLiteral("content.xml")))
                return; // an OpenDocument file, or no package the office knows
        } catch (const nlw::AutomationError&) {
            return; // a damaged zip: the office's own message names it
        }
    }
    nlw::host::MemoryApplication::create()->openWorkbook(path);
}

// "there is no space left on the device of FOLDER" when a small file cannot be written there;
// "" when it can (or fails for another reason, which the caller's own error names).
QString noRoomIn(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".logicwiz-room-XXXXXX")));
    int error = 0;
    if (!probe.open()) {
        error = errno;
    } else {
        const QByteArray block(4096, '\0');
        if (::write(probe.handle(), block.constData(), block.size()) != block.size() ||
            ::fsync(probe.handle()) != 0)
            error = errno;
    }
    if (error != ENOSPC && error != EDQUOT)
        return QString();
    return QStringLiteral("there is no space left on the device of %1").arg(folder);
}

QString writeWithCalc(const WriteJob& job)
{
    using namespace nlw;
    if (const QString problem = host::folderProblem(job.out); !problem.isEmpty())
        throw AutomationError(QStringLiteral("Cannot save \"%1\": %2").arg(job.out, problem));
    if (job.in && !QFileInfo(*job.in).isFile())
        throw AutomationError(QStringLiteral("Cannot open \"%1\": no such file").arg(*job.in));
    // An office that has the file open keeps a lock file beside it, and a headless office
    // then refuses to load it without saying why. One left by an office of ours that is gone
    // (its command was killed) stands for nobody and goes.
    if (job.in) {
        const QString lock = calc::lockFileOf(*job.in);
        if (QFileInfo::exists(lock) && calc::isLeftoverOfOurOffice(lock))
            QFile::remove(lock);
        if (QFileInfo::exists(lock))
            throw AutomationError(QStringLiteral("Cannot open \"%1\": it is open in an office "
                                                 "program (its lock file %2 exists); close it "
                                                 "there, or remove the lock file if no program "
                                                 "has it open")
                                      .arg(*job.in, QFileInfo(lock).fileName()));
    }
    if (job.in)
        requireWithinReaderBounds(*job.in);
    // From here an interruption ends the command at once; the office's guardian ends the
    // office and removes what it left.
    const Interruption interruption;

    // One office for the command, with a fresh profile of its own; ended when it returns.
    std::shared_ptr<calc::CalcOffice> office;
    try {
        office = calc::CalcOffice::start();
    } catch (const AutomationError& e) {
        throw AutomationError(e.message() + QStringLiteral("\n(--engine memory writes without "
                                                           "the office, keeping values only)"));
    }
    std::shared_ptr<calc::CalcWorkbook> book;
    try {
        book = job.in ? office->openDocument(QFileInfo(*job.in).absoluteFilePath())
                      : office->newDocument();
    } catch (const AutomationError&) {
        // The office says only "not a spreadsheet" when it cannot write its lock file beside
        // the workbook, or its profile: name a full disk instead.
        if (job.in)
            if (const QString full = noRoomIn(QFileInfo(*job.in).absolutePath()); !full.isEmpty())
                throw AutomationError(QStringLiteral("Cannot open \"%1\": %2 for the office's "
                                                     "lock file")
                                          .arg(*job.in, full));
        if (const QString full = noRoomIn(office->scratchFolder()); !full.isEmpty())
            throw AutomationError(
                QStringLiteral("LibreOffice cannot work: %1 for its profile").arg(full));
        throw;
    }
    // Closed on every way out, so that the office removes its lock file beside the file.
    struct CloseDocument {
        std::shared_ptr<calc::CalcWorkbook> book;
        ~CloseDocument()
        {
            try {
                if (!book->closed())
                    book->close();
            } catch (const AutomationError&) {
            }
        }
    } closeDocument{book};
    // The file keeps its format; a new workbook, or a name that says another format, takes the
    // one its name says.
    QString filter = filterForName(job.out);
    if (job.in && (filter.isEmpty() || filterForName(*job.in) == filter))
        filter = book->filterName();
    if (filter.isEmpty())
        filter = QStringLiteral("Calc MS Excel 2007 XML");
    if (job.sheet)
        book->activateSheet(*job.sheet);
    auto app = office->application();
    app->selectCell(job.row, job.column);
    auto sheet = std::dynamic_pointer_cast<host::Worksheet>(book->activeSheet());
    const QString callerText = callSaveFuncWiz(job, book, sheet);

    // The office writes into its private folder, which goes with it however the command ends;
    // the target is then replaced safely from there.
    const QString written = QDir(office->scratchFolder())
                                .filePath(QStringLiteral("book.") + QFileInfo(job.out).suffix());
    // The saved file opens where the writer left the cursor, as with the memory engine.
    book->bringViewForward();
    book->saveCopyAs(written, filter);
    book->close();
    {
        const Interruption::Replacing replacing;
        host::replaceFileWithCopy(job.out, written);
    }
    if (!office->shutdown())
        QTextStream(stderr) << "logicwiz write: LibreOffice did not end within 10 s after the "
                               "work was done and was stopped\n";
    return callerText;
}

const bool installed = (calcEngine() = writeWithCalc, true);

} // namespace

#endif

} // namespace logicwiz::write
