#include "QtLoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace platform {

bool QtLoginDialog::Execute(const QString& server, const QString& user) {
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Log på printeren"));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(
        QString::fromUtf8("CUPS-serveren %1 vil have brugernavn og adgangskode, før den udskriver.")
            .arg(server));
    text->setWordWrap(true);
    auto* name = new QLineEdit(user);
    name->setAccessibleName(QStringLiteral("Brugernavn"));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setAccessibleName(QStringLiteral("Adgangskode"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Brugernavn:"), name);
    fields->addRow(QStringLiteral("&Adgangskode:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    password->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    User = name->text();
    Password = password->text();
    return true;
}

} // namespace platform
