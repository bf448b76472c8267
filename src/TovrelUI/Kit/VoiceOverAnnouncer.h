#pragma once

#include <QString>

namespace quellio::VoiceOverAnnouncer {

/// Has the screen reader speak a short text at once. A blank text is ignored.
void announce(const QString& text);

}  // namespace quellio::VoiceOverAnnouncer
