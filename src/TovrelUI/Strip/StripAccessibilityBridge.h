#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include <QObject>

#include "TovrelCore/Base/Uuid.h"

class QAccessibleInterface;

namespace quellio {

class AppModel;
class StavelCardStripNSView;
class StripAccessibilityElement;

/// Presents the card strip to screen readers as a list with one element for each entry, in view or not. Elements are
/// made when they are first asked for, and a clip keeps its element for as long as it stays in the model.
class StripAccessibilityBridge : public QObject {
public:
    StripAccessibilityBridge(StavelCardStripNSView& strip, AppModel& model);
    ~StripAccessibilityBridge() override;

    QAccessibleInterface* element(std::size_t entryIndex);
    /// The primary card's element, unless the keyboard focus is in the search field or on a control.
    QAccessibleInterface* focusedResultsElement();

    void entriesDidChange();
    void selectionDidChange();

private:
    using ElementsByID = std::unordered_map<Uuid, std::unique_ptr<StripAccessibilityElement>>;

    void announceFocus();

    StavelCardStripNSView& strip_;
    AppModel& model_;
    ElementsByID itemElements_;
    ElementsByID burstElements_;
};

}  // namespace quellio
