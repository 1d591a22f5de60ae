#pragma once
// The formatting commands: each sets exactly one field of the label font to a fixed value.
// The radio groups map their selected item's exact text ("&" included) to a value.

#include "platform/graphics/Font.h"

#include <QString>
#include <array>

namespace label {

void SetItalic(platform::TFont& font); // "Italic": the style becomes italic alone
void SetBold(platform::TFont& font);   // "Bold": bold alone
void SetNormal(platform::TFont& font); // "Normal.": no style

void SetFaceArial(platform::TFont& font);
void SetFaceTimes(platform::TFont& font);        // the face is "Times Roman"
void SetSizePkt(platform::TFont& font, int pkt); // pkt of a size step; any other changes nothing

// The faces a label can have, each by its item in the face group, with the command that sets it.
// The first is the label font's start face. The window's face group and face menu and
// vobrin-batch's options take them from here.
struct Face {
    const char* item;
    void (*set)(platform::TFont& font);
    // The caption of its item in the menu: the item with its first letter as the accelerator.
    QString MenuItem() const { return QLatin1Char('&') + QLatin1String(item); }
};
inline constexpr auto kFaces = std::to_array<Face>({{"Arial", SetFaceArial}, {"Times", SetFaceTimes}});

// An item of the face group ("Arial", label::Face::item); any other text changes nothing.
void ApplyFaceItem(platform::TFont& font, const QString& itemText);
// An item of the size group ("&4 pkt", label::SizeStep::GroupItem); any other text changes nothing.
void ApplySizeItem(platform::TFont& font, const QString& itemText);

// The label font as a screen reader tells it once a command has changed it, in the window's
// language: "Skrift Times Roman, 3 pkt, kursiv".
QString FontDescription(const platform::TFont& font);

inline const QString kFaceArial = QStringLiteral("Arial");
inline const QString kFaceTimesRoman = QStringLiteral("Times Roman");

} // namespace label
