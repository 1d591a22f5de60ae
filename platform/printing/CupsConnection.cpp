#include "CupsConnection.h"

#include "SocketBytes.h"

#include "platform/graphics/Exceptions.h"

#include <cerrno>
#include <cups/cups.h>
#include <map>
#include <sys/socket.h>

namespace platform {

namespace {
constexpr double kPollSeconds = 0.25;                   // how often libcups's waits look at the deadline
constexpr std::chrono::milliseconds kWatchInterval{20}; // how often the watch looks at the connection

std::mutex askerMutex;
CupsLoginAsker loginAsker;
// The logins given in this run, by server: a print asks over several connections, and the user
// is asked once. Kept in memory only.
std::map<QString, CupsLogin> givenLogins;

// libcups asks no one: a thread of the program never prompts on a terminal.
const char* AskNobody(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}
} // namespace

void SetCupsLoginAsker(CupsLoginAsker asker) {
    const std::lock_guard lock(askerMutex);
    loginAsker = std::move(asker);
    givenLogins.clear();
    cupsSetPasswordCB2(AskNobody, nullptr);
}

CupsServer CupsServer::Current() {
    return {QByteArray(cupsServer()), ippPort()};
}

QString CupsServer::Name() const {
    if (host.startsWith('/')) return QString::fromUtf8(host);
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(host)).arg(port);
}

CupsConnection::CupsConnection() : CupsConnection(CupsServer::Current()) {}

CupsConnection::CupsConnection(const CupsServer& server, Clock::duration wait) : server_(server) {
    Connect(wait);
    if (!http_) Silent(server_);
}

CupsConnection::CupsConnection(const CupsServer& server, std::nothrow_t) : server_(server) {
    Connect(kCupsWait);
}

void CupsConnection::Connect(Clock::duration wait) {
    const Clock::time_point start = Clock::now();
    deadline_ = start + wait;
    const auto msec = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    http_ = httpConnect2(server_.host.constData(), server_.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(msec), nullptr);
    if (!http_) {
        // Turned away: nobody listens there. A connect that got no answer in time (a network that
        // drops it) is a server that does not answer.
        const int cause = errno;
        refused_ = Clock::now() < deadline_ - std::chrono::milliseconds(100) && cause != ETIMEDOUT;
        return;
    }
    httpSetTimeout(http_, kPollSeconds, &CupsConnection::StillWaiting, this);
    // libcups asks for a password on this thread through this connection, never on a terminal.
    cupsSetPasswordCB2(&CupsConnection::AskLogin, this);
    watch_ = std::thread([this] { Watch(); });
}

CupsConnection::~CupsConnection() {
    if (watch_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_one();
        watch_.join();
        cupsSetPasswordCB2(AskNobody, nullptr);
    }
    if (http_) httpClose(http_);
}

// Ends libcups's waits from outside: once the deadline has passed (while nobody is being asked
// for a login), or once the server sent more than a reply may hold, the socket is shut, and shut
// again should libcups connect anew. A wait that gets bytes in time never looks at its timeout.
void CupsConnection::Watch() {
    long long earlier = 0; // the bytes of the sockets libcups has closed
    long long current = 0;
    int socket = -1;
    std::unique_lock lock(mutex_);
    while (!closing_) {
        const int fd = httpGetFd(http_);
        if (fd != socket) {
            earlier += current;
            current = 0;
            socket = fd;
        }
        if (fd >= 0) current = BytesReceived(fd);
        if (earlier + current > kCupsReplyLimit) overflowed_ = true;
        if (!asking_ && Clock::now() >= deadline_) timedOut_ = true;
        if (TimedOut()) CloseUnderLibcups();
        wake_.wait_for(lock, kWatchInterval);
    }
}

void CupsConnection::CloseUnderLibcups() {
    if (const int fd = httpGetFd(http_); fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

int CupsConnection::StillWaiting(http_t*, void* self) {
    auto* connection = static_cast<CupsConnection*>(self);
    const std::lock_guard lock(connection->mutex_);
    if (connection->TimedOut()) return 0;
    if (connection->asking_ || Clock::now() < connection->deadline_) return 1;
    connection->timedOut_ = true;
    return 0;
}

// libcups's password callback: the login given before for this server, once, then the
// program's asker; the time the user takes is not the server's.
const char* CupsConnection::AskLogin(const char* prompt, http_t*, const char*, const char*, void* self) {
    auto* connection = static_cast<CupsConnection*>(self);
    const QString server = connection->server_.Name();
    std::optional<CupsLogin> login;
    CupsLoginAsker asker;
    {
        const std::lock_guard lock(askerMutex);
        // Asked again on this connection, the login given before was not accepted.
        if (const auto given = givenLogins.find(server);
            given != givenLogins.end() && !connection->triedGiven_) {
            login = given->second;
            givenLogins.erase(given);
        }
        connection->triedGiven_ = true;
        asker = loginAsker;
    }
    if (!login && asker && !connection->declined_) {
        const Clock::time_point start = Clock::now();
        {
            const std::lock_guard lock(connection->mutex_);
            connection->asking_ = true;
        }
        login = asker({server, QString::fromUtf8(cupsUser()), QString::fromUtf8(prompt)});
        const std::lock_guard lock(connection->mutex_);
        connection->asking_ = false;
        connection->deadline_ += Clock::now() - start;
    }
    if (!login) {
        connection->declined_ = true;
        return nullptr;
    }
    {
        const std::lock_guard lock(askerMutex);
        givenLogins[server] = *login;
    }
    if (!login->user.isEmpty()) cupsSetUser(login->user.toUtf8().constData());
    connection->password_ = login->password.toUtf8();
    return connection->password_.constData();
}

bool CupsConnection::Lost() const {
    // libcups tells a request that never got its answer by these two, with the system's words
    // for the fault; a server that answers says what it refused with its own codes.
    const ipp_status_t status = cupsLastError();
    if (LoginRefusal()) return false;
    return TimedOut() || !http_ || httpError(http_) != 0 || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
           status == IPP_STATUS_ERROR_INTERNAL;
}

std::optional<QString> CupsConnection::LoginRefusal() const {
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return NoPasswordText(server_.Name());
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return RefusedUserText(server_.Name(), QString::fromUtf8(cupsUser()));
    default:
        return std::nullopt;
    }
}

void CupsConnection::Fail() const {
    if (overflowed_) throw EPrinter(TooMuchText(server_.Name()));
    if (timedOut_ || !http_) Silent(server_);
    if (const auto refusal = LoginRefusal()) throw EPrinter(*refusal);
    Broke(server_);
}

void CupsConnection::Silent() {
    Silent(CupsServer::Current());
}

void CupsConnection::Silent(const CupsServer& server) {
    throw EPrinter(SilentServerText(server.Name()));
}

void CupsConnection::Broke(const CupsServer& server) {
    throw EPrinter(BrokenConnectionText(server.Name()));
}

QString SilentServerText(const QString& server) {
    return PrinterNotValid(QStringLiteral("the CUPS server %1 does not answer").arg(server));
}

QString BrokenConnectionText(const QString& server) {
    return PrinterNotValid(QStringLiteral("the connection to the CUPS server %1 broke").arg(server));
}

QString TooMuchText(const QString& server) {
    return PrinterNotValid(QStringLiteral("the CUPS server %1 sent more than %2 MB")
                               .arg(server)
                               .arg(kCupsReplyLimit / (1024 * 1024)));
}

QString NoPasswordText(const QString& server) {
    return PrinterNotValid(
        QStringLiteral("the CUPS server %1 asks for a password, and none was given").arg(server));
}

QString RefusedUserText(const QString& server, const QString& user) {
    return PrinterNotValid(
        QStringLiteral("the CUPS server %1 refuses access to the user %2").arg(server, user));
}

} // namespace platform
