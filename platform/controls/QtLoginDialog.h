#pragma once
// The window's own login dialog, in Danish: the user name (offered as the program asked) and the
// password a print server asks for, modal to the window.

#include "platform/graphics/LoginDialog.h"

class QWidget;

namespace platform {

class QtLoginDialog : public TLoginDialog {
public:
    explicit QtLoginDialog(QWidget* parent) : parent_(parent) {}
    bool Execute(const QString& server, const QString& user) override;

private:
    QWidget* parent_;
};

} // namespace platform
