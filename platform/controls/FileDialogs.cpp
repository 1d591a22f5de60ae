#include "FileDialogs.h"

#include "platform/files/Files.h"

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
    // One entry: the patterns are its description too.
    QString patterns = Filter;
    dialog.setNameFilter(
        QStringLiteral("%1 (%2)").arg(Filter, patterns.replace(QLatin1Char(';'), QLatin1Char(' '))));
    const QFileInfo last(FileName);
    dialog.setDirectory(last.isAbsolute() ? last.absolutePath() : InitialDir);
    dialog.selectFile(last.fileName());
}

void QtFileDialog::Confirmed(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) FileName = QFileInfo(files.first()).absoluteFilePath();
}

bool QtFileDialog::Execute() {
    if (!InitialDir.isEmpty()) MakeFolder(InitialDir); // the folder for labels, as an installer would make it
    QFileDialog dialog(parent_);
    Configure(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    Confirmed(dialog);
    return true;
}

} // namespace platform
