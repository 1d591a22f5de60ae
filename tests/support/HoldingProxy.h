#pragma once
// A slow way to the tests' own CUPS server: every connection made to it is passed on to the
// server whole, but each request the client sends is held until `hold` has returned, as a network
// that delays a client's requests would hold them. The server does its own work meanwhile.

#include "support/LoopbackListener.h"

#include <QString>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class HoldingProxy {
public:
    // `hold` runs on the proxy's own threads, before each request is passed on. (A request starts
    // a piece of its own: libcups waits for each answer before it asks again.)
    explicit HoldingProxy(std::function<void()> hold) : hold_(std::move(hold)) {}

    // As CUPS_SERVER names it.
    QString Address() const { return listener_.Address(); }
    bool Listening() const { return listener_.Listening(); }

private:
    void Pass(int client) {
        if (const int server = ConnectToTestServer(); server >= 0) {
            char buffer[64 * 1024];
            for (bool open = true; open;) {
                pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {listener_.Stopping(), POLLIN, 0}};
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
            ::close(server);
        }
        ::close(client);
    }

    std::function<void()> hold_;
    LoopbackListener listener_{[this](int client) { Pass(client); }}; // last: it ends first
};
