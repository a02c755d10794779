// The stand-in admin server's logic file reading: declarations, the file check and the lookup
// of a function list entry, all on fuzzed text.
#include "LogicScript.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nlw::admin;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Declaration> declarations = declarationsOf(text);
    (void)checkLogicFile(text);
    // The last line doubles as a function list entry, and declarations must find themselves.
    // The server looks up one entry per request; a lookup of every one of thousands of
    // declarations would only measure the square of their number.
    (void)findDeclaration(declarations, text.substr(text.rfind('\n') + 1));
    constexpr size_t Lookups = 64;
    for (size_t i = 0; i < declarations.size() && i < Lookups; ++i) {
        const Declaration& d = declarations[declarations.size() - 1 - i];
        (void)findDeclaration(declarations, d.marker + " " + d.name + "()");
    }
    return 0;
}
