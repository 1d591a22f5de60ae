#pragma once
// A slow way to the tests' own CUPS server: every connection made to it is passed on to the
// server whole, but each request the client sends is held until `hold` has returned, as a network
// that delays a client's requests would hold them. The server does its own work meanwhile.

#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class HoldingProxy {
public:
    // `hold` runs on the proxy's own threads, before each request is passed on. (A request starts
    // a piece of its own: libcups waits for each answer before it asks again.)
    explicit HoldingProxy(std::function<void()> hold) : hold_(std::move(hold)) {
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
    ~HoldingProxy() {
        if (accepting_.joinable()) {
            [[maybe_unused]] const auto written = ::write(stop_[1], "x", 1);
            accepting_.join();
        }
        for (std::thread& connection : connections_)
            connection.join();
        for (int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
    }
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    // As CUPS_SERVER names it.
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    bool Listening() const { return port_ != 0 && accepting_.joinable(); }

private:
    void Accept() {
        for (;;) {
            pollfd fds[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            connections_.emplace_back([this, client] { Pass(client); });
        }
    }

    void Pass(int client) {
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", VOBRIN_TEST_CUPS_SERVER);
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            char buffer[64 * 1024];
            for (bool open = true; open;) {
                pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
                if (::poll(fds, 3, -1) < 0 || fds[2].revents) break;
                for (int from : {0, 1}) {
                    if (!fds[from].revents) continue;
                    const ssize_t got = ::read(fds[from].fd, buffer, sizeof buffer);
                    if (got <= 0) {
                        open = false;
                        break;
                    }
                    if (from == 0 && got >= 5 && std::memcmp(buffer, "POST ", 5) == 0) hold_();
                    if (::send(fds[1 - from].fd, buffer, got, MSG_NOSIGNAL) != got) open = false;
                }
            }
        }
        ::close(server);
        ::close(client);
    }

    std::function<void()> hold_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread accepting_;
    std::vector<std::thread> connections_; // touched by the accepting thread only, until it is joined
};
