#pragma once
// The open and save dialogs. Execute() is true when the user confirmed a file; FileName then
// holds its full path and is offered again the next time. A cancelled dialog keeps FileName.

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <memory>

class QAbstractFileIconProvider;

namespace platform {

class TFileDialog {
public:
    virtual ~TFileDialog() = default;
    virtual bool Execute() = 0;

    QString FileName = QStringLiteral("vobrin");
    QString DefaultExt = QStringLiteral("vbr");
    QString Filter = QStringLiteral("*.vbr;*.txt");
    QString InitialDir;
};

// Over Qt's file dialog: resizable, one file, a name typed without an extension gets DefaultExt.
// The open dialog takes a name that does not exist; the save dialog replaces a file without asking.
// A dialog opens in the folder of its last file, else in InitialDir when that folder exists, else
// in the home folder; it makes no folder. It types files by their names alone and never reads
// one to show its type: a file in /proc could keep the dialog waiting for ever.
class QtFileDialog : public TFileDialog {
public:
    enum class Kind { Open, Save };
    QtFileDialog(Kind kind, QWidget* parent);
    ~QtFileDialog() override;
    bool Execute() override;

    // What Execute shows and takes back, apart from the modal run itself.
    void Configure(QFileDialog& dialog) const;
    void Confirmed(const QFileDialog& dialog);

private:
    Kind kind_;
    QPointer<QWidget> parent_;
    std::unique_ptr<QAbstractFileIconProvider> icons_;
};

} // namespace platform
