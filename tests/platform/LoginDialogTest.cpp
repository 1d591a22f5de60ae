// The window's login dialog, as a user meets it: the server named, the user name offered, the
// password typed unseen; OK gives what was typed, Cancel gives nothing.
#include "platform/controls/QtLoginDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Searches all nested line edits by accessible name, which carries no ampersand or colon, unlike
// the label text. Gives null when none matches, so callers check before use.
QLineEdit* Field(QWidget* dialog, const char* name) {
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
        if (field->accessibleName() == QLatin1String(name)) return field;
    return nullptr;
}

TEST(LoginDialog, AsksForTheUserAndThePasswordInDanish) {
    const struct {
        const char* name;
        const char* user; // typed over the one offered; null: left as offered
        const char* password;
        bool confirm;
    } rows[] = {
        {"OK, the user offered", nullptr, "hyld2026", true},
        {"OK, another user", "kontor", "æbleø", true},
        {"Cancel", nullptr, "hyld2026", false},
    };
    for (const auto& row : rows) {
        // Names the row in every failure, including those raised inside the timer's lambda, which
        // runs while this scope is open.
        SCOPED_TRACE(row.name);
        platform::QtLoginDialog dialog(nullptr);
        // Marker values: they must survive Cancel and be overwritten by OK. They also differ from
        // "root", so the offered name is shown to come from Execute's argument and not from User.
        dialog.User = QStringLiteral("før");
        dialog.Password = QStringLiteral("før");
        QString title, text;
        bool modal = false;
        bool hidden = false;
        QString offered;
        // Execute blocks until the dialog closes, so the user's part is queued beforehand and runs
        // from the dialog's own event loop. It stores what it sees in the locals above, which are
        // checked after Execute returns.
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            // A failed ASSERT leaves only this lambda, not the test.
            ASSERT_NE(shown, nullptr);
            title = shown->windowTitle();
            modal = shown->windowModality() == Qt::ApplicationModal;
            // The separator keeps neighbouring labels apart, so a match below cannot span two of
            // them.
            for (QLabel* label : shown->findChildren<QLabel*>())
                text += label->text() + QLatin1Char('|');
            QLineEdit* user = Field(shown, "Brugernavn");
            QLineEdit* password = Field(shown, "Adgangskode");
            ASSERT_NE(user, nullptr);
            ASSERT_NE(password, nullptr);
            offered = user->text();
            hidden = password->echoMode() == QLineEdit::Password;
            if (row.user) {
                // Key clicks insert into the existing text, so the offered name has to go first.
                user->clear();
                QTest::keyClicks(user, QString::fromUtf8(row.user));
            }
            // Typed in the Cancel row as well, to show that a typed password is then discarded.
            QTest::keyClicks(password, QString::fromUtf8(row.password));
            auto* buttons = shown->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(row.confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        const bool confirmed = dialog.Execute(QStringLiteral("kontor:631"), QStringLiteral("root"));
        EXPECT_EQ(title, QStringLiteral("Log på printeren"));
        EXPECT_TRUE(
            text.contains(QStringLiteral("CUPS-serveren kontor:631 vil have brugernavn og adgangskode")))
            << text.toStdString();
        // The ampersand marks the shortcut letter and stays in the text a label returns.
        EXPECT_TRUE(text.contains(QStringLiteral("&Brugernavn:")));
        EXPECT_TRUE(text.contains(QStringLiteral("&Adgangskode:")));
        EXPECT_TRUE(modal);
        EXPECT_TRUE(hidden);
        EXPECT_EQ(offered, QStringLiteral("root"));
        EXPECT_EQ(confirmed, row.confirm);
        // By row this expects "root", then "kontor", then the untouched "før".
        EXPECT_EQ(dialog.User,
                  row.confirm ? QString::fromUtf8(row.user ? row.user : "root") : QStringLiteral("før"));
        EXPECT_EQ(dialog.Password, row.confirm ? QString::fromUtf8(row.password) : QStringLiteral("før"));
    }
}

} // namespace
