#pragma once
// The answers of the four query kinds, from the logic files under <root>/logic/<AppSet>/<App>/:
// MAIN (the logic files), a file name (its functions), CHKFILEOPTION (a function's argument
// list) and CHKFILE (each file's check result).
#include "LogicFolder.h"
#include "ServiceQuery.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace nlw::admin {

// The answer lines, or a Fault for an AppSet, App or file name that is not a plain name or
// leads outside the logic folder. An application or file that does not exist answers no line.
std::variant<std::vector<std::string>, Fault> answerQuery(LogicFolder& logic,
                                                          const ServiceQuery& query);
// The same without answers kept from earlier requests.
std::variant<std::vector<std::string>, Fault> answerQuery(const std::filesystem::path& logicRoot,
                                                          const ServiceQuery& query);

// The SOAP answer: NewQueryMethodResult holds, as text, <DMResult><result>lines</result>…
// with the lines separated by LF.
std::string resultEnvelope(const std::string& serviceNamespace,
                           const std::vector<std::string>& lines);
std::string faultEnvelope(const Fault& fault);

} // namespace nlw::admin
