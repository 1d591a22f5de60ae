#pragma once
// Hints: each control may carry a hint text and a ShowHint switch. The text that shows over a
// widget is found in two walks up its parents: the hint owner is the first with ShowHint on;
// the text is the first non-empty hint from the owner upward. A widget that was given neither
// counts as ShowHint off with no hint.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

void SetHint(QWidget* widget, const QString& hint, bool showHint);
// Whether the widget was given a hint setting of its own (SetHint), and the hint it was given:
// what a screen reader tells of the control itself, where the hint that shows over it may be
// its owner's.
bool HasHintSetting(const QWidget* widget);
QString OwnHint(const QWidget* widget);
const QWidget* HintOwner(const QWidget* widget);
QString HintToShow(const QWidget* widget);

// Gives every widget of a window its hint as the tool tip that Qt shows, shown for 2.5 s.
void ApplyHints(QWidget* window);

// Hints show 500 ms after the pointer comes to rest, never sooner: Qt's own two seconds of quick
// hints after one has shown are switched off (HintRules does what the program wants instead).
void InstallHintTiming();

// What Qt's tool tips do not do by themselves, for the whole application:
//  - a hint that has shown does not come back while the pointer stays over the same owner, and
//    shows again once the pointer has left the owner;
//  - while a hint shows, moving onto a control of another owner shows that one's hint at once.
class HintRules : public QObject {
public:
    explicit HintRules(QObject* parent = nullptr) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<const QWidget> shownOwner_;
};

} // namespace platform
