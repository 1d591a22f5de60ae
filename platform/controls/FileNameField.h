#pragma once
// The file dialogs' name field as a screen reader reads it. Qt's own reading of a line edit gives
// each character a text attribute run of no length; Orca joins the runs and reads a name one
// character short ("vobri selected" for "vobrin"). Here the field's text is one run, as a plain
// text is, and is read whole; the rest is read as Qt reads a line edit.

namespace platform {

// Once: the open and save dialogs' name field ("fileNameEdit" in Qt's file dialog) is read so.
void ReadFileNameFieldsWhole();

} // namespace platform
