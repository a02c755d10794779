#include "service/Envelope.h"

#include "service/XmlEscape.h"

#include <QStringBuilder>

namespace nlw::service {

namespace {
const QLatin1String CdataOpen("<![CDATA[");
const QLatin1String CdataClose("]]>");
} // namespace

QString serviceAddress(const QString& serverUrl, const QString& serviceName)
{
    return serverUrl % QStringView(u"/NORVO/App/") % serviceName % u'/' % serviceName %
           QStringView(u".asmx");
}

QString serviceNamespace(const QString& namespaceBase)
{
    return namespaceBase %
           QStringView(u"/Norvo.Services.Webservice.AdminMainService/AdminMainService");
}

QString soapAction(const QString& serviceNamespace)
{
    return serviceNamespace % QStringView(u"/NewQueryMethod");
}

namespace {

// Where the next "]]>" starts at or after from, or -1; a scan for ']' is far cheaper than a
// general substring search on these short texts.
qsizetype cdataCloseAt(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i + 2 < text.size(); ++i) {
        if (text[i] == u']' && text[i + 1] == u']' && text[i + 2] == u'>')
            return i;
    }
    return -1;
}

bool holdsCdataMarker(QStringView text)
{
    return cdataCloseAt(text, 0) >= 0 || text.contains(QStringView(u"<![CDATA["));
}

// Appends the text as a CDATA section. "]]>" cannot stand inside a section: the section ends
// after "]]" and a new one opens before ">", so the reader joins them back into the text.
void appendCdataSection(QString& out, QStringView text)
{
    out += CdataOpen;
    qsizetype from = 0;
    for (qsizetype at; (at = cdataCloseAt(text, from)) >= 0; from = at + 2) {
        out += text.mid(from, at + 2 - from);
        out += QLatin1String("]]><![CDATA[");
    }
    out += text.mid(from);
    out += CdataClose;
}

} // namespace

QString cdataSection(const QString& text)
{
    QString out;
    out.reserve(text.size() + CdataOpen.size() + CdataClose.size());
    appendCdataSection(out, text);
    return out;
}

QString withoutCdataMarkers(const QString& text)
{
    // Most texts hold no marker: hand them back without a copy.
    if (!holdsCdataMarker(text))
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
    // UTF-16 literals: appended as they stand, without a conversion from Latin-1 each time.
    out += QStringView(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       u"<soap:Envelope"
                       u" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                       u" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                       u" xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       u"<soap:Body><NewQueryMethod xmlns=\"");
    out += xmlEscaped(serviceNamespace);
    out += QStringView(u"\"><strQueryType>GetAdminLogicInfo</strQueryType><strParameter>");
    appendCdataSection(out, blocks.parameter);
    out += QStringView(u"</strParameter><strContext>");
    appendCdataSection(out, withoutCdataMarkers(blocks.context));
    out += QStringView(u"</strContext><strSecurity>");
    appendCdataSection(out, withoutCdataMarkers(blocks.security));
    out += QStringView(u"</strSecurity></NewQueryMethod></soap:Body></soap:Envelope>");
    return out;
}

} // namespace nlw::service
