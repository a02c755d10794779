#include "write/WriteJob.h"

#include "host/AutomationError.h"
#include "host/memory/MemoryApplication.h"

namespace logicwiz::write {

namespace {

QString writeWithMemory(const WriteJob& job)
{
    using nlw::host::MemoryWorkbook;
    using nlw::host::MemoryWorksheet;
    auto app = nlw::host::MemoryApplication::create();
    auto book = job.in ? app->openWorkbook(*job.in) : app->newWorkbook({QStringLiteral("Sheet1")});
    // Refused before any work: nothing the user sees changes.
    if (!job.valuesOnly && !book->losses().isEmpty())
        throw nlw::AutomationError(
            QStringLiteral("%1 holds what the memory engine cannot keep: %2. Nothing was "
                           "written. %3")
                .arg(*job.in, book->losses().describe(),
                     calcEngineBuilt()
                         ? QStringLiteral("Use --engine calc to keep it, or --values-only to "
                                          "save the values alone.")
                         : QStringLiteral("Use --values-only to save the values alone.")));
    if (job.sheet)
        book->activateSheet(*job.sheet);
    // The writer is reached through a worksheet of the application; the active sheet when it
    // is one, so that a chart sheet fails in the writer as it would for a host.
    auto target = book->activeWorksheet();
    if (target) {
        target->select(job.row, job.column);
    } else {
        for (const auto& s : book->sheets())
            if ((target = std::dynamic_pointer_cast<MemoryWorksheet>(s)))
                break;
    }
    const QString callerText = callSaveFuncWiz(job, book, target);
    book->saveAs(job.out, MemoryWorkbook::Losses::Accept);
    return callerText;
}

const bool installed = (memoryEngine() = writeWithMemory, true);

} // namespace

} // namespace logicwiz::write
