#pragma once
// Print servers that do not answer as asked: one takes connections and says nothing, counting
// them; one trickles its reply, a byte every 100 ms, so no wait ever goes long without a byte;
// one sends a reply whose IPP body never ends, as fast as the connection takes it. Each
// connection gets its own thread; all end with the server.

#include "support/LoopbackListener.h"

#include <QString>
#include <atomic>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class MisbehavingServer {
public:
    enum class Kind { Silent, Trickling, Endless };

    explicit MisbehavingServer(Kind kind) : kind_(kind) {}

    // As CUPS_SERVER names it.
    QString Address() const { return listener_.Address(); }
    bool Listening() const { return listener_.Listening(); }
    int Connections() const { return listener_.Connections(); }
    // The bytes of reply it has sent, on all connections.
    long long Sent() const { return sent_; }

private:
    // Sends what the socket takes of `bytes` from `offset` on, and moves `offset` past it (to 0
    // at the end); false when the server is ending or the client has gone.
    bool Send(int client, const std::string& bytes, std::size_t& offset) {
        pollfd fds[] = {{client, POLLOUT, 0}, {listener_.Stopping(), POLLIN, 0}};
        if (::poll(fds, 2, 1000) < 0 || fds[1].revents) return false;
        if (!(fds[0].revents & POLLOUT)) return true; // not yet: the client reads slowly
        const ssize_t sent = ::send(client, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        sent_ += sent;
        offset = (offset + sent) % bytes.size();
        return true;
    }

    void Serve(int client) {
        // The request is read as it comes and never answered as asked.
        std::thread reading([client] {
            char buffer[4096];
            while (::read(client, buffer, sizeof buffer) > 0) {
            }
        });
        if (kind_ == Kind::Silent) {
            pollfd stop{listener_.Stopping(), POLLIN, 0};
            ::poll(&stop, 1, -1);
        } else if (kind_ == Kind::Trickling) {
            // A reply header that never ends, one byte at a time.
            const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Pad: ";
            for (std::size_t i = 0;; ++i) {
                const std::string byte(1, i < header.size() ? header[i] : 'a');
                pollfd stop{listener_.Stopping(), POLLIN, 0};
                std::size_t offset = 0;
                if (::poll(&stop, 1, 100) != 0 || !Send(client, byte, offset)) break;
            }
        } else {
            // A well-formed start (IPP 2.0, successful-ok, request 1, operation attributes),
            // then one text attribute after another, each 32000 bytes long.
            std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nConnection: close\r\n\r\n";
            reply += std::string("\x02\x00\x00\x00\x00\x00\x00\x01\x01", 9);
            std::string attribute("\x41\x00\x01x\x7d\x00", 6); // textWithoutLanguage "x", 0x7d00 bytes
            attribute += std::string(0x7d00, 'v');
            std::string chunk;
            for (int i = 0; i < 8; ++i)
                chunk += attribute;
            std::size_t offset = 0;
            bool open = true;
            do
                open = Send(client, reply, offset);
            while (open && offset != 0);
            while (open)
                open = Send(client, chunk, offset);
        }
        ::shutdown(client, SHUT_RDWR);
        reading.join();
        ::close(client);
    }

    Kind kind_;
    std::atomic<long long> sent_{0};
    LoopbackListener listener_{[this](int client) { Serve(client); }}; // last: it ends first
};
