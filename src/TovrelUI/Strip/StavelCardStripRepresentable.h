#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Base/Uuid.h"

class QWidget;

namespace quellio {

class AppModel;
class StavelCardStripNSView;
struct CardDragTracker;
struct StripSnapshot;

/// Owns a card strip and hands it a fresh snapshot whenever the model, the desktop's appearance or the layout direction
/// changes, or its height changes whether its cards are compact. Keep it as a member of the widget that is the strip's
/// parent, and lay out `view()`. Main thread only.
class StavelCardStripRepresentable : public QObject {
public:
    struct Options {
        /// A fixed "now" for the cards' relative times, instead of the model's.
        std::optional<Date> referenceDate{};
        std::optional<Uuid> previewHoveredItemID{};
        std::shared_ptr<CardDragTracker> dragTracker{};
    };

    StavelCardStripRepresentable(AppModel& model, Options options, QWidget* parent = nullptr);
    ~StavelCardStripRepresentable() override;

    StavelCardStripNSView& view() const { return *view_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateView();
    StripSnapshot makeSnapshot() const;
    bool showsCompactCards() const;

    AppModel& model_;
    Options options_;
    std::unique_ptr<StavelCardStripNSView> view_;
    Subscription modelChanges_;
    Subscription appearanceChanges_;
    bool showsCompactCards_ = false;
};

}  // namespace quellio
