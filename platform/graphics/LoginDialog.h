#pragma once
// TLoginDialog: asks for the user name and password a print server wants before it takes a job.
// Execute() is true when the user confirms; User and Password then hold what was typed.

#include <QString>

namespace platform {

class TLoginDialog {
public:
    virtual ~TLoginDialog() = default;
    // `server` as the user would name it; `user` the name the program asked as, offered.
    virtual bool Execute(const QString& server, const QString& user) = 0;
    QString User;
    QString Password;
};

} // namespace platform
