#pragma once
// One connection to the CUPS server, for the questions and the job of one command, and its
// deadline: every wait on it ends within the time allowed, whatever the server sends (nothing,
// a byte at a time, a reply without end), connecting included; what the server sends back is
// bounded too. A server that asks for a password is answered by the program's login asker.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

typedef struct _http_s http_t;

namespace platform {

inline constexpr std::chrono::seconds kCupsWait{10};
// All the bytes one connection takes from the server: a queue's PPD and its attributes are a few
// hundred kilobytes even for the largest drivers.
inline constexpr long long kCupsReplyLimit = 32LL * 1024 * 1024;

// The server the program prints through, as this thread's libcups names it. libcups keeps its
// server per thread: a question asked on a worker thread is handed the window thread's server.
struct CupsServer {
    QByteArray host; // a socket's path, or a host name
    int port = 0;
    static CupsServer Current();
    // As the user would name it: a socket's path, or host:port.
    QString Name() const;
};

// What a server that asks for a password is told, and what the program asks the user with.
struct CupsLogin {
    QString user;
    QString password;
};
struct CupsLoginRequest {
    QString server; // as the user would name it
    QString user;   // the name the program asked as
    QString prompt; // libcups's own words: "Password for root on localhost? "
};
// Asks the user for a login; nothing when the user declines or cannot be asked. Called on the
// thread that waits on the server, while the connection's deadline is held.
using CupsLoginAsker = std::function<std::optional<CupsLogin>(const CupsLoginRequest&)>;
// The program's asker, for every connection from then on; without one, nobody is asked and a
// server that wants a password refuses. The logins given before are forgotten. libcups asks
// nobody on the calling thread from then on (never a terminal prompt).
void SetCupsLoginAsker(CupsLoginAsker asker);

class CupsConnection {
public:
    // Fails as Silent() when the server cannot be reached in time.
    CupsConnection();
    explicit CupsConnection(const CupsServer& server, std::chrono::steady_clock::duration wait = kCupsWait);
    // Does not fail: Connected() tells whether the server took the connection, Refused() whether it
    // turned it away at once (no server there), rather than letting the time run out.
    CupsConnection(const CupsServer& server, std::nothrow_t);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* Http() const { return http_; }
    bool Connected() const { return http_ != nullptr; }
    bool Refused() const { return refused_; }
    // True once a wait on this connection has run past the time allowed, or the server sent more
    // than kCupsReplyLimit: the connection is then closed under libcups.
    bool TimedOut() const { return timedOut_ || overflowed_; }
    // True when the last request on this connection failed on the way (no answer, or the
    // connection broke), rather than being answered with an error by the server.
    bool Lost() const;
    // Fails with what became of the connection or the last request: "... does not answer" after
    // the time ran out, "... sent more than ..." when the reply had no end, "... asks for a
    // password" (401), "... refuses access" (403), "... broke" otherwise.
    [[noreturn]] void Fail() const;
    // "Printer selected is not valid", naming the server that does not answer.
    [[noreturn]] static void Silent();
    [[noreturn]] static void Silent(const CupsServer& server);
    // "Printer selected is not valid", naming the server whose connection broke.
    [[noreturn]] static void Broke(const CupsServer& server);
    // The server's refusal of the last request when it is about the login: 401 and 403.
    std::optional<QString> LoginRefusal() const;

private:
    void Connect(std::chrono::steady_clock::duration wait);
    void Watch();
    void CloseUnderLibcups();
    static int StillWaiting(http_t* http, void* self);
    static const char* AskLogin(const char* prompt, http_t* http, const char* method, const char* resource,
                                void* self);

    using Clock = std::chrono::steady_clock;
    CupsServer server_;
    http_t* http_ = nullptr;
    bool refused_ = false;
    std::atomic<bool> timedOut_{false};
    std::atomic<bool> overflowed_{false};
    bool declined_ = false;   // the user was asked for a login and gave none
    bool triedGiven_ = false; // the login given on an earlier connection was tried

    // The watch: it ends every wait once the deadline has passed, unless the user is being asked.
    std::mutex mutex_;
    std::condition_variable wake_;
    Clock::time_point deadline_;
    bool asking_ = false;
    bool closing_ = false;
    std::thread watch_;
    QByteArray password_; // the last password given, for libcups to read
};

// What a failed connection says, for a server's name (and user): "Printer selected is not valid
// (the CUPS server a:631 does not answer)", "... (the connection to the CUPS server a:631 broke)",
// "... sent more than 32 MB)", "... asks for a password, and none was given)", "... refuses
// access to the user U)".
QString SilentServerText(const QString& server);
QString BrokenConnectionText(const QString& server);
QString TooMuchText(const QString& server);
QString NoPasswordText(const QString& server);
QString RefusedUserText(const QString& server, const QString& user);

} // namespace platform
