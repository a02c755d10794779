#pragma once
// Our client utility: the machine address for the request context.
#include "service/ClientComponents.h"

namespace nlw::service {

class ClientUtility final : public IClientUtility {
public:
    // The first non-loopback IPv4 address of this machine's interfaces that are up, in
    // dotted form, or "127.0.0.1" when there is none.
    QString GetMachineIP() override;
};

} // namespace nlw::service
