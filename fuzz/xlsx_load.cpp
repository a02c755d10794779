// The in-memory host's .xlsx loader on a fuzzed file: every failure must be an AutomationError.
#include "FuzzSupport.h"

#include "host/AutomationError.h"
#include "host/memory/MemoryApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = nlw::fuzz::scratchFolder() + QStringLiteral("/Fuzz.xlsx");
    nlw::fuzz::writeFile(path, nlw::fuzz::bytesOf(data, size));
    const auto app = nlw::host::MemoryApplication::create();
    try {
        app->openWorkbook(path);
        (void)app->activeRow();
        (void)app->activeColumn();
    } catch (const nlw::AutomationError&) {
    }
    return 0;
}
