#pragma once
// The failures of the platform: each carries the message the error box shows and the
// class name that the start-up failure box names.

#include <QString>
#include <algorithm>
#include <exception>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8()), address_(__builtin_return_address(0)) {}
    const QString& Message() const noexcept { return message_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return utf8_.constData(); }
    // Where in the code the failure was raised.
    const void* Address() const noexcept { return address_; }

private:
    QString message_;
    QByteArray utf8_;
    const void* address_;
};

template <std::size_t N> struct ErrorName {
    constexpr ErrorName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

template <ErrorName Name> class NamedError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return Name.text; }
};

// What a failure that left a command says of itself, whatever was thrown: the class name the
// start-up box names, the message, and where it was raised (null when not known).
struct FailureDescription {
    QString className = QStringLiteral("Exception");
    QString message;
    const void* address = nullptr;
};

inline FailureDescription Describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return {QString::fromLatin1(e.ClassName()), e.Message(), e.Address()};
    } catch (const std::exception& e) {
        return {QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), nullptr};
    } catch (...) {
    }
    return {};
}

using EPrinter = NamedError<"EPrinter">;
// What an EPrinter says: the printer cannot be printed on, a job is open, no job is open.
inline const QString kPrinterNotValid = QStringLiteral("Printer selected is not valid");
inline const QString kPrintingInProgress = QStringLiteral("Printing in progress");
inline const QString kNotPrinting = QStringLiteral("Printer is not currently printing");
// The printer cannot be printed on, with why: "Printer selected is not valid (the CUPS server a:631
// does not answer)".
inline QString PrinterNotValid(const QString& cause) {
    return kPrinterNotValid + QStringLiteral(" (") + cause + QLatin1Char(')');
}
using EFOpenError = NamedError<"EFOpenError">;
using EFCreateError = NamedError<"EFCreateError">;
using EWriteError = NamedError<"EWriteError">;
using EReadError = NamedError<"EReadError">;
using EInvalidOperation = NamedError<"EInvalidOperation">;
// Leaves a command without a word: the run is ending.
using EAbort = NamedError<"EAbort">;
// What the error box says when a command ran out of memory (std::bad_alloc).
inline const QString kOutOfMemory = QStringLiteral("Der er ikke hukommelse nok");

} // namespace platform
