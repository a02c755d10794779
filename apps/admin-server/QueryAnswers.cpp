#include "QueryAnswers.h"

#include "LogicScript.h"
#include "SafePath.h"
#include "XmlText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace nlw::admin {

namespace fs = std::filesystem;

namespace {

Fault badName()
{
    return Fault{"soap:Client", "Invalid application set, application or file"};
}

std::optional<std::string> readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isLogicFileName(const std::string& name)
{
    const std::string ext = LogicFileExtension;
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// The logic files of an application folder, by name.
std::vector<std::string> logicFilesIn(const fs::path& logicRoot, const std::string& appRelative)
{
    std::vector<std::string> names;
    const auto folder = resolveInside(logicRoot, appRelative);
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error))
        return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(*folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!isLogicFileName(name))
            continue;
        // A plain file of a folder inside the logic folder is inside too; only a link needs
        // resolving (the entry knows its type from the listing, without a system call).
        if (!entry.is_symlink(error) && entry.is_regular_file(error)) {
            names.push_back(name);
            continue;
        }
        // A link that leads out of the logic folder is not one of its files.
        const auto file = resolveInside(logicRoot, appRelative + "/" + name);
        if (file && fs::is_regular_file(*file, error))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::variant<std::vector<std::string>, Fault> answerQuery(const fs::path& logicRoot,
                                                          const ServiceQuery& query)
{
    if (!isPlainName(query.appSet) || !isPlainName(query.app))
        return badName();
    const std::string appRelative = query.appSet + "/" + query.app;
    std::vector<std::string> lines;

    if (query.udf == "MAIN")
        return logicFilesIn(logicRoot, appRelative);

    if (query.udf == "CHKFILE") {
        for (const std::string& name : logicFilesIn(logicRoot, appRelative)) {
            const auto file = resolveInside(logicRoot, appRelative + "/" + name);
            const auto text = file ? readText(*file) : std::nullopt;
            lines.push_back(name + ": " + (text ? checkLogicFile(*text) : "cannot be read"));
        }
        return lines;
    }

    const bool options = query.udf == "CHKFILEOPTION";
    const std::string fileName = options ? query.fileName : query.udf;
    if (!isPlainName(fileName))
        return badName();
    if (!isLogicFileName(fileName))
        return lines;
    const auto file = resolveInside(logicRoot, appRelative + "/" + fileName);
    std::error_code error;
    if (!file || !fs::is_regular_file(*file, error))
        return lines;
    const auto text = readText(*file);
    if (!text)
        return lines;
    const std::vector<Declaration> declarations = declarationsOf(*text);
    if (!options) {
        for (const Declaration& d : declarations)
            lines.push_back(d.marker + " " + d.name + "()");
        return lines;
    }
    if (const Declaration* d = findDeclaration(declarations, query.functionEntry)) {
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
