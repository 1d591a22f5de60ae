#pragma once
// The file dialogs' name field, and the print dialog's output file, as a screen reader reads it. Qt's own
// reading of a line edit gives each character a text attribute run of no length; Orca joins the runs and
// reads a name one character short ("vobri selected" for "vobrin"). Here the field's text is one run, as a
// plain text is, and is read whole; the rest is read as Qt reads a line edit. Its caret and selection are
// told once the field's focus has been told (Accessibility.h).

class QObject;

namespace platform {

// Once: the open and save dialogs' name field ("fileNameEdit" in Qt's file dialog) and the print
// dialog's output file ("filename") are read so.
void ReadFileNameFieldsWhole();

// Whether `object` is an open or save dialog's name field or the print dialog's output file.
bool IsFileNameField(const QObject* object);

} // namespace platform
