// The stand-in admin server's path checks on fuzzed names and request paths: a resolved path
// always lies inside the root, and a plain name never holds a separator or a control character.
#include "AdminRoot.h"

#include "SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nlw::admin;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (isPlainName(text)) {
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f)
                nlw::fuzz::fail("a plain name holds a separator or a control character");
        }
        if (text == "." || text == "..")
            nlw::fuzz::fail("a dot name counts as plain");
    }
    if (const auto resolved = resolveInside(nlw::fuzz::adminRoot().root, text)) {
        if (!nlw::fuzz::insideRoot(*resolved))
            nlw::fuzz::fail("a resolved path lies outside the root");
    }
    return 0;
}
