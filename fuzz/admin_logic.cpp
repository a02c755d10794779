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
    // The last line doubles as a function list entry, and every declaration must find itself.
    (void)findDeclaration(declarations, text.substr(text.rfind('\n') + 1));
    for (const Declaration& d : declarations)
        (void)findDeclaration(declarations, d.marker + " " + d.name + "()");
    return 0;
}
