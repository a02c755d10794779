#include "service/ClientUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <optional>

namespace nlw::service {

namespace {

bool usable(unsigned flags, const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return false;
    if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0)
        return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    // 127.0.0.0/8 counts as loopback even on an interface not flagged as one.
    return (ntohl(in->sin_addr.s_addr) >> 24) != 127;
}

QString dotted(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? QString::fromLatin1(text)
                                                                : QString();
}

// A datagram socket that only serves the interface ioctls. Opened once for the process: making
// and closing one cost more than the rest of a request's preparation together.
int ioctlSocket()
{
    static const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return fd;
}

// The interface list of the IPv4 socket layer, read afresh on every call: one ioctl, far
// cheaper than the netlink dump behind getifaddrs. Nothing when the ioctl is not available.
std::optional<QString> fromSocketLayer()
{
    const int fd = ioctlSocket();
    if (fd < 0)
        return std::nullopt;
    ifreq requests[64];
    ifconf conf{};
    conf.ifc_len = sizeof requests;
    conf.ifc_req = requests;
    std::optional<QString> found;
    if (::ioctl(fd, SIOCGIFCONF, &conf) == 0) {
        found = QString();
        const int count = conf.ifc_len / int(sizeof(ifreq));
        for (int i = 0; i < count && found->isEmpty(); ++i) {
            // The address rules out loopback without asking for the interface's flags.
            if (!usable(IFF_UP, &requests[i].ifr_addr))
                continue;
            ifreq flags = requests[i];
            if (::ioctl(fd, SIOCGIFFLAGS, &flags) != 0)
                continue;
            if (usable(unsigned(flags.ifr_flags), &requests[i].ifr_addr))
                *found = dotted(&requests[i].ifr_addr);
        }
    }
    return found;
}

QString fromInterfaceList()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QString();
    QString found;
    for (ifaddrs* it = list; it && found.isEmpty(); it = it->ifa_next) {
        if (usable(it->ifa_flags, it->ifa_addr))
            found = dotted(it->ifa_addr);
    }
    freeifaddrs(list);
    return found;
}

} // namespace

QString ClientUtility::GetMachineIP()
{
    std::optional<QString> found = fromSocketLayer();
    if (!found)
        found = fromInterfaceList();
    return found->isEmpty() ? QStringLiteral("127.0.0.1") : *found;
}

NLW_REGISTER_COMPONENT("Norvo.Consumers.Common.ComLibClient.util", ClientUtility);

} // namespace nlw::service
