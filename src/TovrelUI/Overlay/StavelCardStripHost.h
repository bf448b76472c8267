#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "TovrelCore/Base/Signal.h"

namespace quellio {

class AppModel;
class StavelCardStripNSView;
class StavelCardStripRepresentable;
struct CardDragTracker;
struct HotkeyBinding;
struct HotkeyRegistrationReport;

/// The line of the empty history that names the shortcut which opens the panel; none while that shortcut does not work.
namespace StavelEmptyStateTip {
std::optional<std::string> text(const HotkeyBinding& activateStavel, const HotkeyRegistrationReport& hotkeyStatus);
}

/// The area of the card strip. When nothing is left to show it lays one of three empty states over the strip: no
/// match for the search or quick filter, an empty pinboard, or an empty history. The strip itself stays alive behind
/// it, hidden, so that its cells, caches and scroll position survive. Main thread only.
class StavelCardStripHost : public QWidget {
public:
    enum class EmptyState { none, noMatch, emptyPinboard, emptyHistory };

    StavelCardStripHost(AppModel& model, std::shared_ptr<CardDragTracker> dragTracker, QWidget* parent = nullptr);
    ~StavelCardStripHost() override;

    void sync();

    StavelCardStripNSView& cardStrip() const;
    EmptyState emptyState() const { return shownState_; }

    static EmptyState emptyStateFor(const AppModel& model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class EmptyStateView;
    void placeChildren();

    AppModel& model_;
    std::unique_ptr<StavelCardStripRepresentable> strip_;
    EmptyStateView* emptyView_;
    EmptyState shownState_ = EmptyState::none;
};

}  // namespace quellio
