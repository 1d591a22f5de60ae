#pragma once
// A way to the tests' own CUPS server that breaks: every connection made to it is passed on to
// the server until `cut` bytes went one way (the client's requests, or the server's replies), and
// is then closed on both sides, as a print server that dies or a network that drops would leave it.

#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class DyingProxy {
public:
    enum class Side { Request, Reply };

    DyingProxy(Side side, long cut) : side_(side), cut_(cut) {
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
    ~DyingProxy() {
        if (accepting_.joinable()) {
            [[maybe_unused]] const auto written = ::write(stop_[1], "x", 1);
            accepting_.join();
        }
        for (std::thread& connection : connections_)
            connection.join();
        for (int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
    }
    DyingProxy(const DyingProxy&) = delete;
    DyingProxy& operator=(const DyingProxy&) = delete;

    // As CUPS_SERVER names it.
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    bool Listening() const { return port_ != 0 && accepting_.joinable(); }
    // How many connections were made to it, and how many of them it cut.
    int Connections() const { return connected_; }
    int Cuts() const { return cuts_; }

private:
    void Accept() {
        for (;;) {
            pollfd fds[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++connected_;
            connections_.emplace_back([this, client] { Pass(client); });
        }
    }

    void Pass(int client) {
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", VOBRIN_TEST_CUPS_SERVER);
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            long passed = 0; // on the side that is cut
            char buffer[4096];
            for (bool open = true; open;) {
                pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
                if (::poll(fds, 3, -1) < 0 || fds[2].revents) break;
                for (int from : {0, 1}) {
                    if (!fds[from].revents) continue;
                    const bool counted = (from == 0) == (side_ == Side::Request);
                    long room = counted ? cut_ - passed : long(sizeof buffer);
                    const ssize_t got = ::read(fds[from].fd, buffer, std::min<long>(room, sizeof buffer));
                    if (got <= 0) {
                        open = false;
                        break;
                    }
                    if (::send(fds[1 - from].fd, buffer, got, MSG_NOSIGNAL) != got) open = false;
                    if (counted && (passed += got) >= cut_) {
                        ++cuts_;
                        open = false;
                    }
                }
            }
        }
        ::close(server);
        ::close(client);
    }

    Side side_;
    long cut_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::atomic<int> connected_{0};
    std::atomic<int> cuts_{0};
    std::thread accepting_;
    std::vector<std::thread> connections_; // touched by the accepting thread only, until it is joined
};
