#pragma once
// Accelerator characters: an "&" in a caption marks the next character ("&&" is a plain "&").

#include <QChar>
#include <QString>

namespace platform {

// The marked character in upper case, or a null QChar when the caption has none.
QChar AcceleratorOf(const QString& caption);
// The caption as it reads: without its marks, "&&" read as one "&".
QString CaptionText(const QString& caption);

} // namespace platform
