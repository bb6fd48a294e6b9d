// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/echosocket.h"

namespace kolvenar::test {

/// Whether this machine lets the test open an ICMP socket of the kind (a datagram one
/// needs the group in net.ipv4.ping_group_range, a raw one CAP_NET_RAW).
inline bool CanOpenIcmpSocket(IcmpSocketKind kind)
{
    const int type = kind == IcmpSocketKind::Datagram ? SOCK_DGRAM : SOCK_RAW;
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

inline bool CanOpenIcmpSocket()
{
    return CanOpenIcmpSocket(IcmpSocketKind::Datagram) || CanOpenIcmpSocket(IcmpSocketKind::Raw);
}

} // namespace kolvenar::test
