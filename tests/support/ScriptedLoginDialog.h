#pragma once
// A login dialog double: answers each time with the next of its scripted answers (none left:
// Cancel), and keeps what it was asked and on which thread.

#include "platform/graphics/LoginDialog.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <deque>
#include <optional>
#include <utility>

class ScriptedLoginDialog : public platform::TLoginDialog {
public:
    struct Answer {
        QString user;
        QString password;
    };
    explicit ScriptedLoginDialog(std::deque<std::optional<Answer>> answers) : answers_(std::move(answers)) {}
    bool Execute(const QString& server, const QString& user) override {
        asked << server;
        offeredUsers << user;
        onWindowThread = onWindowThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (typingMs > 0) QThread::msleep(static_cast<unsigned long>(typingMs));
        if (answers_.empty() || !answers_.front()) {
            if (!answers_.empty()) answers_.pop_front();
            return false;
        }
        User = answers_.front()->user;
        Password = answers_.front()->password;
        answers_.pop_front();
        return true;
    }
    QStringList asked;        // the server named, each time
    QStringList offeredUsers; // the user name offered, each time
    bool onWindowThread = true;
    int typingMs = 0; // how long the user takes to answer

private:
    std::deque<std::optional<Answer>> answers_;
};
