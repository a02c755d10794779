#pragma once
// The wizard's own file list request, for tests that send it to the admin server byte for byte.
#include "service/QueryMessage.h"
#include "service/ServiceRequest.h"

#include <string>
#include <utility>

namespace servicetest {

// The file list request of the wizard (user bob, Finance/Budget) to the server on port, as its
// body and SOAPAction.
inline std::pair<std::string, std::string> serviceBody(int port)
{
    const nlw::ConnectionFacts facts{QStringLiteral("http://127.0.0.1:%1").arg(port),
                                     QStringLiteral("bob"), QStringLiteral("Finance"),
                                     QStringLiteral("Budget")};
    const auto post = nlw::service::buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
        nlw::service::fileListFragment(), facts, QStringLiteral("http://tempuri.org"));
    return {post->body.toStdString(), post->headers[2].second.toStdString()};
}

// A SOAP body padded with a comment to the given size.
inline std::string padded(const std::string& soap, std::size_t size)
{
    return soap + "<!--" + std::string(size - soap.size(), 'x') + "-->";
}

} // namespace servicetest
