#pragma once

#include <cstddef>
#include <optional>

#include <QObject>

#include "TovrelCore/Base/Uuid.h"

class QAccessibleInterface;

namespace quellio {

class AppModel;
class StavelCardStripNSView;
class StavelStripEntry;

/// Stands for one card or burst tile towards screen readers. It knows only its identifier, and works every answer out
/// from the strip's snapshot when it is asked.
class StripAccessibilityElement final : public QObject {
public:
    StripAccessibilityElement(const StavelStripEntry& entry, StavelCardStripNSView& strip, AppModel& model);

    /// Absent while the strip does not show the entry.
    std::optional<std::size_t> entryIndex() const;
    /// For Qt's factory, which owns the result.
    QAccessibleInterface* makeInterface();

private:
    class Interface;

    Uuid id_;
    bool isBurst_;
    StavelCardStripNSView& strip_;
    AppModel& model_;
};

}  // namespace quellio
