#pragma once
// Qt's own dialogs (print, preview, open, save, message boxes) speak Danish, as the window does,
// whatever the user's locale: Qt's Danish translations are loaded once at start-up.

namespace platform {

void UseDanishQtTexts();

} // namespace platform
