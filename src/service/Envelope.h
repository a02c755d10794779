#pragma once
// The SOAP 1.1 request of the admin service: its address, namespace, action and envelope text.
// Pure functions; the transport sends what they build byte for byte.
#include <QString>

namespace nlw::service {

// The configured scheme and host of the service namespace when no setting names one.
inline constexpr const char* DefaultNamespaceBase = "http://tempuri.org";

// serverUrl + "/NORVO/App/" + serviceName + "/" + serviceName + ".asmx"; nothing is trimmed,
// encoded or corrected (an empty or slash-ended server address stays as it is).
QString serviceAddress(const QString& serverUrl, const QString& serviceName);
// namespaceBase + "/Norvo.Services.Webservice.AdminMainService/AdminMainService".
QString serviceNamespace(const QString& namespaceBase);
// The service namespace + "/NewQueryMethod".
QString soapAction(const QString& serviceNamespace);

// "<![CDATA[" text "]]>". A text that itself holds "]]>" is split into adjacent CDATA sections
// at each marker, so that the section always parses and reads back as the text.
QString cdataSection(const QString& text);
// The text with every "<![CDATA[" and every "]]>" removed.
QString withoutCdataMarkers(const QString& text);

// The three component texts as they go into the envelope.
struct EnvelopeBlocks {
    QString parameter; // wrapped as it stands
    QString context;   // cleared of CDATA markers, then wrapped
    QString security;  // cleared of CDATA markers, then wrapped
};

// The whole envelope, one line, no white space between the pieces.
QString buildEnvelope(const QString& serviceNamespace, const EnvelopeBlocks& blocks);

} // namespace nlw::service
