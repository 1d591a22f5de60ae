#include "FileDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QtFileDialog::QtFileDialog(Kind kind, QWidget* parent) : kind_(kind), parent_(parent) {}

void QtFileDialog::Configure(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog); // Qt's own dialog, in Danish like the window
    dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    dialog.setDefaultSuffix(DefaultExt);
    // One entry that reads as the filter text itself; it lists the files of its patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QString patterns = Filter;
    dialog.setNameFilter(
        QStringLiteral("%1 (%2)").arg(Filter, patterns.replace(QLatin1Char(';'), QLatin1Char(' '))));
    // The folder of the last file, else the folder for labels once a label has been saved
    // there, else the home folder: a dialog that is only looked at makes no folder.
    const QFileInfo last(FileName);
    if (last.isAbsolute())
        dialog.setDirectory(last.absolutePath());
    else
        dialog.setDirectory(QFileInfo(InitialDir).isDir() ? InitialDir : QDir::homePath());
    dialog.selectFile(last.fileName());
}

void QtFileDialog::Confirmed(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) FileName = QFileInfo(files.first()).absoluteFilePath();
}

bool QtFileDialog::Execute() {
    QFileDialog dialog(parent_);
    Configure(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    Confirmed(dialog);
    return true;
}

} // namespace platform
