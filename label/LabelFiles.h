#pragma once
// Label files: the editor text byte for byte, Windows-1252, hard lines separated by CR LF, no
// header and nothing after the last line. Reading also takes a lone CR or LF as a line break.
// Saves are atomic: a save that fails leaves an existing file as it was.

#include <QByteArray>
#include <QString>

namespace label {

// CR LF stays; a lone LF or a lone CR becomes CR LF; every other byte passes unchanged.
QByteArray NormaliseLineBreaks(const QByteArray& bytes);

// "Cannot create file %s" when the file cannot be created or replaced (nothing is written);
// "Stream write error" when not every byte reached it (an existing file keeps its old bytes).
// A link is written through to its target.
void SaveLabelFile(const QString& fileName, const QString& editorText);
// The editor text a label file holds: its bytes up to the first NUL, line breaks made CR LF.
// "Cannot open file %s" when the file cannot be opened or is no plain file (a FIFO, socket or
// device is refused at once), "Stream read error" when reading fails. No more than
// maxLength + 1 bytes are read: a text longer than maxLength comes back longer than maxLength,
// but cut, for the editor to refuse by its own rule without the file being read whole.
QString LoadLabelFile(const QString& fileName, qsizetype maxLength);
// The same from an open descriptor of any kind (standard input): read to its end or one byte
// past maxLength.
QString ReadLabel(int fd, qsizetype maxLength);

// The standard label: standard.vbr in the program's folder for the user's files, Vobrin in the
// XDG data folder. Without a home folder both are empty, and saving and loading the standard
// label fail naming ~/.local/share/Vobrin/standard.vbr.
QString LabelFolder();
QString StandardLabelPath();
// Makes the folder when it is missing, unless a folder it would be made in is read-only.
void SaveStandardLabel(const QString& editorText);
QString LoadStandardLabel(qsizetype maxLength);

// The words the failures above say, for a file name.
QString CannotCreateText(const QString& fileName); // "Cannot create file a.vbr"
QString CannotOpenText(const QString& fileName);   // "Cannot open file a.vbr"
inline const QString kStreamWriteError = QStringLiteral("Stream write error");
inline const QString kStreamReadError = QStringLiteral("Stream read error");

} // namespace label
