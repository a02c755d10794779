// The stand-in admin server's request reading on a fuzzed body: the envelope, its blocks and
// the DMMessage, then the answer from a logic folder with links out of it. No answer may come
// from outside the folder, and every answer and fault must be well-formed XML that says what
// the server meant.
#include "AdminRoot.h"

#include "QueryAnswers.h"
#include "ServiceQuery.h"
#include "XmlText.h"

#include <pugixml.hpp>

namespace {

const std::string& serviceNs()
{
    static const std::string ns = nlw::admin::serviceNamespaceFor("http://tempuri.org");
    return ns;
}

pugi::xml_node parsed(pugi::xml_document& doc, const std::string& text)
{
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                         pugi::encoding_utf8))
        nlw::fuzz::fail("an answer of the server is not well formed");
    return doc.document_element();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nlw::admin;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto read = readServiceQuery(body, serviceNs() + "/NewQueryMethod", serviceNs());
    const auto answer =
        std::holds_alternative<Fault>(read)
            ? std::variant<std::vector<std::string>, Fault>(std::get<Fault>(read))
            : answerQuery(nlw::fuzz::adminRoot().root, std::get<ServiceQuery>(read));

    pugi::xml_document doc;
    if (const Fault* fault = std::get_if<Fault>(&answer)) {
        const pugi::xml_node f = parsed(doc, faultEnvelope(*fault))
                                     .first_element_by_path("soap:Body/soap:Fault/faultstring");
        // Text the XML reader would change (a NUL, a lone CR) is not compared.
        if (fault->text.find_first_of(std::string("\r\0", 2)) == std::string::npos &&
            textContent(f) != fault->text)
            nlw::fuzz::fail("the fault text does not read back");
        return 0;
    }
    const auto& lines = std::get<std::vector<std::string>>(answer);
    for (const std::string& line : lines) {
        if (line.find(nlw::fuzz::OutsideMarker) != std::string::npos)
            nlw::fuzz::fail("an answer came from outside the logic folder");
    }
    (void)parsed(doc, resultEnvelope(serviceNs(), lines));
    return 0;
}
