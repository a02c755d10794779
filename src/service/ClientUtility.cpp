#include "service/ClientUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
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

QString readMachineIp()
{
    std::optional<QString> found = fromSocketLayer();
    if (!found)
        found = fromInterfaceList();
    return found->isEmpty() ? QStringLiteral("127.0.0.1") : *found;
}

// The kernel's announcements of address and link changes, as a route netlink socket that
// nobody reads but this: while none came, the address found last still holds. The kernel
// queues an announcement before any reader can see the change, so none is missed.
class AddressChanges {
public:
    AddressChanges()
    {
        fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
        if (fd_ >= 0 &&
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~AddressChanges()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    AddressChanges(const AddressChanges&) = delete;
    AddressChanges& operator=(const AddressChanges&) = delete;

    bool watching() const { return fd_ >= 0; }
    // Whether anything was announced since the last call (an overflowing queue counts).
    // Takes what is queued.
    bool drain()
    {
        bool announced = false;
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                announced = true;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return announced || got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    int fd_ = -1;
};

} // namespace

QString ClientUtility::GetMachineIP()
{
    // Asked for on every request; read again only after the kernel announced a change.
    static std::mutex mutex;
    static AddressChanges changes;
    static std::optional<QString> last;
    std::lock_guard lock(mutex);
    if (!changes.watching())
        return readMachineIp();
    if (changes.drain() || !last)
        last = readMachineIp();
    return *last;
}

void installClientUtility()
{
    host::ComponentRegistry::instance().add(QLatin1String(ClientUtilityProgId),
                                            [] { return std::make_shared<ClientUtility>(); });
}

} // namespace nlw::service
