#include "FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

namespace platform {

namespace {
// Icons and types from what a file is and its name's suffix. Qt's own provider asks the MIME
// database, which reads the file's first bytes: /proc/kmsg never answers, and the dialog's file
// thread, which the dialog waits for when it closes, would wait with it.
class TypesByName : public QFileIconProvider {
public:
    TypesByName() { setOptions(DontUseCustomDirectoryIcons); }
    QIcon icon(const QFileInfo& info) const override {
        return QFileIconProvider::icon(info.isRoot() ? Drive : info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return Word("Drive");
        if (info.isDir()) return Word("Folder", "All other platforms");
        if (info.suffix().isEmpty()) return Word("File");
        return Word("%1 File").arg(info.suffix());
    }

private:
    // Qt's word for a kind of file, in the language of the translations loaded. Qt 6 has them
    // in its icon provider's context, which Qt 6.4's Danish translation lacks: it has them in
    // the file dialog's, where Qt 5 had them.
    static QString Word(const char* text, const char* disambiguation = nullptr) {
        const QString word = QCoreApplication::translate("QAbstractFileIconProvider", text, disambiguation);
        return word != QLatin1String(text) ? word
                                           : QCoreApplication::translate("QFileDialog", text, disambiguation);
    }
};
} // namespace

QtFileDialog::QtFileDialog(Kind kind, QWidget* parent)
    : kind_(kind), parent_(parent), icons_(std::make_unique<TypesByName>()) {}

QtFileDialog::~QtFileDialog() = default;

void QtFileDialog::Configure(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog); // Qt's own dialog, in Danish like the window
    dialog.setIconProvider(icons_.get());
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
