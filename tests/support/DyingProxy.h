#pragma once
// A way to the tests' own CUPS server that breaks: every connection made to it is passed on to
// the server until `cut` bytes went one way (the client's requests, or the server's replies), and
// is then closed on both sides, as a print server that dies or a network that drops would leave it.

#include "support/LoopbackListener.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class DyingProxy {
public:
    enum class Side { Request, Reply };

    DyingProxy(Side side, long cut) : side_(side), cut_(cut) {}

    // As CUPS_SERVER names it.
    QString Address() const { return listener_.Address(); }
    bool Listening() const { return listener_.Listening(); }
    // How many connections were made to it, and how many of them it cut.
    int Connections() const { return listener_.Connections(); }
    int Cuts() const { return cuts_; }

private:
    void Pass(int client) {
        if (const int server = ConnectToTestServer(); server >= 0) {
            long passed = 0; // on the side that is cut
            char buffer[4096];
            for (bool open = true; open;) {
                pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {listener_.Stopping(), POLLIN, 0}};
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
            ::close(server);
        }
        ::close(client);
    }

    Side side_;
    long cut_;
    std::atomic<int> cuts_{0};
    LoopbackListener listener_{[this](int client) { Pass(client); }}; // last: it ends first
};
