#include "SocketBytes.h"

// The kernel's own header: glibc's struct tcp_info ends before the byte counts.
#include <cstddef>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

long long BytesReceived(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    if (length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return 0;
    return static_cast<long long>(info.tcpi_bytes_received);
}

} // namespace platform
