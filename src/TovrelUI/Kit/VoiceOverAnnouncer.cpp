#include "TovrelUI/Kit/VoiceOverAnnouncer.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace quellio::VoiceOverAnnouncer {
namespace {

/// An alert has no text of its own: the screen reader speaks the name of the object that raised it.
QWidget& speaker() {
    static QPointer<QWidget> widget;
    if (!widget) {
        widget = new QWidget;
        qAddPostRoutine([] { delete widget.data(); });
    }
    return *widget;
}

}  // namespace

void announce(const QString& text) {
    const QString spoken = text.trimmed();
    if (spoken.isEmpty() || !qApp) return;
    speaker().setAccessibleName(spoken);
    QAccessibleEvent alert(&speaker(), QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace quellio::VoiceOverAnnouncer
