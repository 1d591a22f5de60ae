#include "FileDialogs.h"

#include "FileNameField.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace platform {

namespace {
// Qt 6 asks for a file's type under its icon provider's name; Qt's Danish file (6.4) holds these
// words only under the file dialog's, where Qt 5 kept them.
QString QtFileText(const char* text, const char* disambiguation = nullptr) {
    for (const char* context : {"QAbstractFileIconProvider", "QFileDialog"})
        if (const QString said = QCoreApplication::translate(context, text, disambiguation); said != text)
            return said;
    return QString::fromLatin1(text);
}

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
        if (info.isRoot()) return QtFileText("Drive");
        if (info.isDir()) return QtFileText("Folder", "All other platforms");
        if (info.suffix().isEmpty()) return QtFileText("File");
        return QtFileText("%1 File").arg(info.suffix());
    }
};

// A file's size and date as Danish writes them, whatever the user's locale: Qt's file list
// writes them in the system locale's way ("2 Jan 2027 13:09:32" under LANG=C), and "bytes" in
// English under any.
class DanishSizesAndDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kDate))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (info.filePath().isEmpty()) return QIdentityProxyModel::data(index, role); // not read yet
        const QLocale danish(QLocale::Danish, QLocale::Denmark);
        if (index.column() == kDate) return danish.toString(info.lastModified(), QLocale::ShortFormat);
        if (info.isDir()) return QIdentityProxyModel::data(index, role); // Qt shows none
        if (info.size() < 1024) return QStringLiteral("%1 byte").arg(danish.toString(info.size()));
        return danish.formattedDataSize(info.size());
    }

private:
    static constexpr int kSize = 1, kDate = 3; // Qt's file list: name, size, type, date
};
} // namespace

QtFileDialog::QtFileDialog(Kind kind, QWidget* parent)
    : kind_(kind), parent_(parent), icons_(std::make_unique<TypesByName>()) {
    ReadFileNameFieldsWhole();
}

QtFileDialog::~QtFileDialog() = default;

void QtFileDialog::Configure(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog); // Qt's own dialog, in Danish like the window
    dialog.setIconProvider(icons_.get());
    dialog.setProxyModel(new DanishSizesAndDates(&dialog));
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
