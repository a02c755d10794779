/*
 * Answers a parsed query with plain text lines and wraps lines or a fault in a SOAP envelope. The
 * query's udf selects the answer: two fixed words cover a whole application folder, and the rest
 * leads to a single file. Names are checked before a path is built from them, and file contents
 * are reached only through LogicFolder.
 */
#include "QueryAnswers.h"

#include "LogicScript.h"
#include "SafePath.h"
#include "XmlText.h"

#include <algorithm>

namespace nlw::admin {

namespace fs = std::filesystem;

namespace {

Fault badName()
{
    return Fault{"soap:Client", "Invalid application set, application or file"};
}

} // namespace

std::variant<std::vector<std::string>, Fault> answerQuery(const fs::path& logicRoot,
                                                          const ServiceQuery& query)
{
    // This folder object lives for one call, so nothing it keeps reaches the next; the answer
    // holds strings of its own.
    LogicFolder logic(logicRoot);
    return answerQuery(logic, query);
}

std::variant<std::vector<std::string>, Fault> answerQuery(LogicFolder& logic,
                                                          const ServiceQuery& query)
{
    // A plain name has no separator and is not "..", so each of the two stays one component of the
    // joined path.
    if (!isPlainName(query.appSet) || !isPlainName(query.app))
        return badName();
    const std::string appRelative = query.appSet + "/" + query.app;
    std::vector<std::string> lines;

    if (query.udf == "MAIN") {
        for (LogicFile& file : logic.logicFiles(appRelative))
            lines.push_back(std::move(file.name));
        return lines;
    }

    if (query.udf == "CHKFILE") {
        for (const LogicFile& file : logic.logicFiles(appRelative)) {
            std::string problem;
            const auto facts = logic.facts(file.path, std::nullopt, &problem);
            // A file without facts still gets its line, with the problem in place of the check
            // result.
            lines.push_back(file.name + ": " + (facts ? facts->check : problem));
        }
        return lines;
    }

    // From here udf is either CHKFILEOPTION, with the file in fileName, or itself the file name.
    const bool options = query.udf == "CHKFILEOPTION";
    const std::string fileName = options ? query.fileName : query.udf;
    if (!isPlainName(fileName))
        return badName();
    if (!isLogicFileName(fileName))
        return lines;
    std::optional<FileIdentity> identity;
    // identity stays empty when a link had to be followed. A path that does not resolve inside the
    // root leaves facts null and so answers no line.
    const auto file = resolveInside(logic.root(), appRelative + "/" + fileName, &identity);
    const auto facts = file ? logic.facts(*file, identity) : nullptr;
    if (!facts)
        return lines;
    if (!options) {
        for (const Declaration& d : facts->declarations)
            lines.push_back(d.marker + " " + d.name + "()");
        return lines;
    }
    // findDeclaration strips the marker and "()" that the function list above adds, so a client
    // can send such an entry back unchanged. facts keeps the declaration alive while d is used.
    if (const Declaration* d = findDeclaration(facts->declarations, query.functionEntry)) {
        lines.push_back(d->line);
        lines.push_back(d->arguments);
    }
    return lines;
}

std::string resultEnvelope(const std::string& serviceNamespace,
                           const std::vector<std::string>& lines)
{
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += '\n';
        joined += lines[i];
    }
    // The lines are escaped here and again as part of inner below, because the inner document
    // travels as text; a client has to parse twice.
    const std::string inner = "<DMResult><result>" + xmlEscaped(joined) + "</result></DMResult>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body><NewQueryMethodResponse xmlns=\"" +
           xmlEscaped(serviceNamespace) + "\"><NewQueryMethodResult>" + xmlEscaped(inner) +
           "</NewQueryMethodResult></NewQueryMethodResponse></soap:Body></soap:Envelope>";
}

std::string faultEnvelope(const Fault& fault)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><soap:Fault><faultcode>" +
           xmlEscaped(fault.code) + "</faultcode><faultstring>" + xmlEscaped(fault.text) +
           "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

} // namespace nlw::admin
