#pragma once
// The declarations of a logic file: `*FUNCTION Name(args)` / `*SUB Name(args)` lines (markers
// in any case, after optional blanks), each with a body up to its `*ENDFUNCTION` / `*ENDSUB`.
#include <string>
#include <vector>

namespace nlw::admin {

struct Declaration {
    std::string marker;    // as the file wrote it, e.g. "*Function"
    std::string name;      // e.g. "GetRate"
    std::string arguments; // the argument list with its parentheses, e.g. "(Rate, Year)"
    std::string line;      // the declaration line without its leading and trailing blanks
    int lineNumber = 0;
};

// Every well-formed declaration, in file order.
std::vector<Declaration> declarationsOf(const std::string& fileText);

// "OK", or the first problem found: a declaration without an argument list, a block opened
// inside another, an end line without an open block or of the other kind, a block left open
// at the end of the file, or a name declared twice (names compare case-insensitively).
std::string checkLogicFile(const std::string& fileText);

// The declaration a function list entry names: "()" removed, then the leading marker, blanks
// trimmed; names compare case-insensitively. Nullptr when none.
const Declaration* findDeclaration(const std::vector<Declaration>& declarations,
                                   const std::string& functionEntry);

} // namespace nlw::admin
