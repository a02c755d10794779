// The texts file reader of the resource components on a fuzzed texts/<locale>.xml.
#include "FuzzSupport.h"

#include "host/components/ResourceTextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = nlw::fuzz::scratchFolder() + QStringLiteral("/en.xml");
    nlw::fuzz::writeFile(path, nlw::fuzz::bytesOf(data, size));
    nlw::host::ResourceTexts texts;
    (void)nlw::host::readResourceTextFile(path, &texts);
    return 0;
}
