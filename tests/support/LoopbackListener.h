#pragma once
// What the tests' stand-in servers share: a port of their own on the loopback, a thread that
// takes each connection and hands it to `serve` on a thread of its own, and an end that stops
// them all. A server keeps its listener as its last member, so every connection has ended before
// the rest of the server goes.

#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LoopbackListener {
public:
    explicit LoopbackListener(std::function<void(int client)> serve) : serve_(std::move(serve)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        if (::pipe2(stop_, O_CLOEXEC) != 0) return;
        accepting_ = std::thread([this] { Accept(); });
    }
    ~LoopbackListener() {
        if (accepting_.joinable()) {
            [[maybe_unused]] const auto written = ::write(stop_[1], "x", 1);
            accepting_.join();
        }
        for (std::thread& connection : connections_)
            connection.join();
        for (int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // As CUPS_SERVER names it.
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    bool Listening() const { return port_ != 0 && accepting_.joinable(); }
    // How many connections were made to it.
    int Connections() const { return connected_; }
    // Readable once the listener is ending: a connection's thread polls it beside its sockets.
    int Stopping() const { return stop_[0]; }

private:
    void Accept() {
        for (;;) {
            pollfd fds[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++connected_;
            connections_.emplace_back([this, client] { serve_(client); });
        }
    }

    std::function<void(int client)> serve_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::atomic<int> connected_{0};
    std::thread accepting_;
    std::vector<std::thread> connections_; // touched by the accepting thread only, until it is joined
};

// A connection of its own to the tests' CUPS server, or -1.
inline int ConnectToTestServer() {
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", VOBRIN_TEST_CUPS_SERVER);
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return server;
    ::close(server);
    return -1;
}
