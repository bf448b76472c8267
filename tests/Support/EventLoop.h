#pragma once

#include <ostream>

#include <QString>

#include "Support/Core/Wait.h"

namespace quellio {

/// Delivers the events that are waiting, deferred deletions and coalesced observations among them.
void drainEvents();

}  // namespace quellio

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
