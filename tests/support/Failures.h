#pragma once
// The one way the tests expect a failure: run the action and read the message of the failure it
// raises as an `Error`. "<no failure>" when it raises none; a failure of another class leaves the
// test as an error of its own.

#include "platform/graphics/Exceptions.h"

#include <QString>
#include <functional>

template <class Error = platform::Exception> QString FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.Message();
    }
    return QStringLiteral("<no failure>");
}
