/*
 * Turns the text of a logic file into its declarations or into a verdict on its block structure,
 * and finds the declaration that a list entry names. Both passes over the text go through
 * forEachLine and parseLine, so they agree on what a declaration is. parseLine judges one line
 * alone; checkLogicFile adds the memory of the open block and the names seen. Names keep the
 * file's spelling and are upper-cased only to compare them.
 */
#include "LogicScript.h"

#include <cctype>
#include <map>
#include <optional>
#include <sstream>

namespace nlw::admin {

namespace {

// BadDeclaration is a start marker without a name or a complete argument list; declarationsOf
// skips it, checkLogicFile reports it.
enum class LineKind { Other, Function, Sub, EndFunction, EndSub, BadDeclaration };

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string upper(std::string text)
{
    // The cast is needed because toupper is undefined for most negative values, which a plain char
    // can hold. The length stays the same, so offsets found in the result fit the original text.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// True when text starts with keyword (any case) followed by a blank or the end.
bool startsWithWord(const std::string& text, const char* keyword)
{
    const std::string key = keyword;
    if (text.size() < key.size() || upper(text.substr(0, key.size())) != key)
        return false;
    // The next character decides: *SUBTOTAL is not *SUB, and neither is *SUB followed directly by
    // a parenthesis.
    return text.size() == key.size() || isBlank(text[key.size()]);
}

struct ParsedLine {
    LineKind kind = LineKind::Other;
    Declaration declaration;
};

ParsedLine parseLine(const std::string& raw, int lineNumber)
{
    ParsedLine parsed;
    const std::string text = trimmed(raw);
    if (startsWithWord(text, "*ENDFUNCTION")) {
        parsed.kind = LineKind::EndFunction;
        return parsed;
    }
    if (startsWithWord(text, "*ENDSUB")) {
        parsed.kind = LineKind::EndSub;
        return parsed;
    }
    LineKind kind;
    size_t markerLength;
    if (startsWithWord(text, "*FUNCTION")) {
        kind = LineKind::Function;
        markerLength = 9;
    } else if (startsWithWord(text, "*SUB")) {
        kind = LineKind::Sub;
        markerLength = 4;
    } else {
        return parsed;
    }
    // For "*FUNCTION GetRate(Rate, Year)" markerLength is 9, open 17 and close 28, which gives the
    // name "GetRate" and 12 characters of arguments. The first closing parenthesis ends the list;
    // text after it survives only in d.line.
    const size_t open = text.find('(', markerLength);
    const size_t close = open == std::string::npos ? open : text.find(')', open);
    Declaration& d = parsed.declaration;
    d.marker = text.substr(0, markerLength);
    d.name = open == std::string::npos ? std::string()
                                       : trimmed(text.substr(markerLength, open - markerLength));
    // Only marker and name are filled by now and lineNumber is still 0, so a caller has to use the
    // number it passed in.
    if (close == std::string::npos || d.name.empty()) {
        parsed.kind = LineKind::BadDeclaration;
        return parsed;
    }
    d.arguments = text.substr(open, close - open + 1);
    d.line = text;
    d.lineNumber = lineNumber;
    parsed.kind = kind;
    return parsed;
}

template <class Fn> void forEachLine(const std::string& fileText, Fn fn)
{
    std::istringstream in(fileText);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // getline strips only the LF; the CR of a CRLF file would stay, as isBlank does not count
        // it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        fn(line, ++number);
    }
}

std::string lineRef(int number)
{
    return "line " + std::to_string(number);
}

} // namespace

std::vector<Declaration> declarationsOf(const std::string& fileText)
{
    std::vector<Declaration> out;
    forEachLine(fileText, [&out](const std::string& line, int number) {
        ParsedLine parsed = parseLine(line, number);
        // Blocks are not matched here, so a declaration inside another open block is listed too.
        if (parsed.kind == LineKind::Function || parsed.kind == LineKind::Sub)
            out.push_back(std::move(parsed.declaration));
    });
    return out;
}

std::string checkLogicFile(const std::string& fileText)
{
    std::optional<ParsedLine> open;
    std::map<std::string, int> seen; // upper-case name -> line
    std::string problem;
    forEachLine(fileText, [&](const std::string& line, int number) {
        // forEachLine cannot be stopped, so the lines after the first problem are skipped here.
        if (!problem.empty())
            return;
        ParsedLine parsed = parseLine(line, number);
        const Declaration& d = parsed.declaration;
        switch (parsed.kind) {
        case LineKind::Other:
            return;
        case LineKind::BadDeclaration:
            problem = lineRef(number) + ": declaration without a name and argument list";
            return;
        case LineKind::Function:
        case LineKind::Sub: {
            if (open) {
                problem = lineRef(number) + ": " + d.marker + " " + d.name + " starts inside " +
                          open->declaration.marker + " " + open->declaration.name + " (" +
                          lineRef(open->declaration.lineNumber) + ")";
                return;
            }
            // Functions and subs share one set of names. A failed emplace leaves the earlier
            // entry, whose line the message quotes.
            const auto [it, fresh] = seen.emplace(upper(d.name), number);
            if (!fresh) {
                problem = lineRef(number) + ": " + d.name + " is declared twice (first on " +
                          lineRef(it->second) + ")";
                return;
            }
            // d refers into parsed, so it must not be used after this move.
            open = std::move(parsed);
            return;
        }
        case LineKind::EndFunction:
        case LineKind::EndSub: {
            const char* end = parsed.kind == LineKind::EndSub ? "*ENDSUB" : "*ENDFUNCTION";
            if (!open) {
                problem = lineRef(number) + ": " + end + " without an open block";
                return;
            }
            const bool closesSub = parsed.kind == LineKind::EndSub;
            const bool matches = closesSub == (open->kind == LineKind::Sub);
            if (!matches) {
                problem = lineRef(number) + ": " + end + " closes " + open->declaration.marker +
                          " " + open->declaration.name + " (" +
                          lineRef(open->declaration.lineNumber) + ")";
                return;
            }
            open.reset();
            return;
        }
        }
    });
    if (!problem.empty())
        return problem;
    if (open) {
        const Declaration& d = open->declaration;
        return d.marker + " " + d.name + " (" + lineRef(d.lineNumber) + ") is not closed by " +
               (open->kind == LineKind::Sub ? "*ENDSUB" : "*ENDFUNCTION");
    }
    return "OK";
}

const Declaration* findDeclaration(const std::vector<Declaration>& declarations,
                                   const std::string& functionEntry)
{
    std::string name;
    for (size_t i = 0; i < functionEntry.size();) {
        if (functionEntry.compare(i, 2, "()") == 0)
            i += 2;
        else
            name += functionEntry[i++];
    }
    name = trimmed(name);
    const std::string head = upper(name);
    // "*Function GetRate()" has become "*Function GetRate" by now; cutting 9 characters and
    // trimming leaves "GetRate".
    if (head.rfind("*FUNCTION", 0) == 0)
        name = trimmed(name.substr(9));
    else if (head.rfind("*SUB", 0) == 0)
        name = trimmed(name.substr(4));
    const std::string wanted = upper(name);
    // The first match in file order wins. The pointer refers into the caller's vector and is valid
    // only while that stays unchanged.
    for (const Declaration& d : declarations) {
        if (upper(d.name) == wanted)
            return &d;
    }
    return nullptr;
}

} // namespace nlw::admin
