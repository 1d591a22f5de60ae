#include "FormatCommands.h"

#include "SizeSteps.h"

namespace label {

void SetItalic(platform::TFont& font) {
    font.SetStyle(platform::fsItalic);
}
void SetBold(platform::TFont& font) {
    font.SetStyle(platform::fsBold);
}
void SetNormal(platform::TFont& font) {
    font.SetStyle(0);
}

void SetFaceArial(platform::TFont& font) {
    font.SetName(kFaceArial);
}
void SetFaceTimes(platform::TFont& font) {
    font.SetName(kFaceTimesRoman);
}
void SetSizePkt(platform::TFont& font, int pkt) {
    if (const SizeStep* step = StepOfPkt(pkt)) font.SetHeight(step->labelFontHeight);
}

void ApplyFaceItem(platform::TFont& font, const QString& itemText) {
    for (const Face& face : kFaces)
        if (itemText == QLatin1String(face.item)) face.set(font);
}

void ApplySizeItem(platform::TFont& font, const QString& itemText) {
    if (const SizeStep* step = StepOfGroupItem(itemText)) font.SetHeight(step->labelFontHeight);
}

QString FontDescription(const platform::TFont& font) {
    const SizeStep* step = StepOfLabelFontHeight(font.Height());
    const QString size = step ? QString::number(step->pkt) : QString::number(font.Height() / 3.0, 'g', 3);
    const QString style = font.Style() & platform::fsBold     ? QStringLiteral("fed")
                          : font.Style() & platform::fsItalic ? QStringLiteral("kursiv")
                                                              : QStringLiteral("normal");
    return QStringLiteral("Skrift %1, %2 pkt, %3").arg(font.Name(), size, style);
}

} // namespace label
