#pragma once
// How many bytes a TCP connection has taken in so far, as the kernel counts them; 0 for a local
// socket, which keeps no count.

namespace platform {

long long BytesReceived(int fd);

} // namespace platform
