#include "service/Envelope.h"

#include "service/XmlEscape.h"

namespace nlw::service {

namespace {
const QLatin1String CdataOpen("<![CDATA[");
const QLatin1String CdataClose("]]>");
} // namespace

QString serviceAddress(const QString& serverUrl, const QString& serviceName)
{
    return serverUrl + QLatin1String("/NORVO/App/") + serviceName + QLatin1Char('/') + serviceName +
           QLatin1String(".asmx");
}

QString serviceNamespace(const QString& namespaceBase)
{
    return namespaceBase + QLatin1String("/Norvo.Services.Webservice.AdminMainService/"
                                         "AdminMainService");
}

QString soapAction(const QString& serviceNamespace)
{
    return serviceNamespace + QLatin1String("/NewQueryMethod");
}

QString cdataSection(const QString& text)
{
    // "]]>" cannot stand inside a section: end the section after "]]" and open a new one
    // before ">", so the reader joins "]]" and ">" back into the original text.
    if (!text.contains(CdataClose))
        return CdataOpen + text + CdataClose;
    QString body = text;
    body.replace(CdataClose, QLatin1String("]]]]><![CDATA[>"));
    return CdataOpen + body + CdataClose;
}

QString withoutCdataMarkers(const QString& text)
{
    // Most texts hold no marker: hand them back without a copy.
    if (!text.contains(CdataOpen) && !text.contains(CdataClose))
        return text;
    QString out = text;
    out.remove(CdataOpen);
    out.remove(CdataClose);
    return out;
}

QString buildEnvelope(const QString& serviceNamespace, const EnvelopeBlocks& blocks)
{
    QString out;
    out.reserve(600 + blocks.parameter.size() + blocks.context.size() + blocks.security.size());
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<soap:Envelope"
                         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                         " xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                         "<soap:Body><NewQueryMethod xmlns=\"");
    out += xmlEscaped(serviceNamespace);
    out += QLatin1String("\"><strQueryType>GetAdminLogicInfo</strQueryType><strParameter>");
    out += cdataSection(blocks.parameter);
    out += QLatin1String("</strParameter><strContext>");
    out += cdataSection(withoutCdataMarkers(blocks.context));
    out += QLatin1String("</strContext><strSecurity>");
    out += cdataSection(withoutCdataMarkers(blocks.security));
    out += QLatin1String("</strSecurity></NewQueryMethod></soap:Body></soap:Envelope>");
    return out;
}

} // namespace nlw::service
