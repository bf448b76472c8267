#pragma once

#include <QString>

class QVBoxLayout;
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {

class AppModel;

/// The panel's reference card of its keys, in two columns. The two modifiers that the person chooses are shown as
/// they are set, and follow the settings while the card is open. It performs no command; "Done" and Escape close it.
class StavelShortcutsSheet : public OverlayWindow {
public:
    static constexpr int kWidth = 580;

    struct Row {
        QString keys;
        QString label;

        bool operator==(const Row&) const = default;
    };

    /// `parent` is the panel.
    StavelShortcutsSheet(AppModel& model, QWidget* parent);

    static std::vector<Row> navigationRows(const AppModel& model);
    static std::vector<Row> organizationRows();

    /// Stands above `panel`, inside its screen's visible frame.
    void placeAbove(const QWidget& panel);
    /// The rows as the sheet shows them now.
    std::vector<Row> shownNavigationRows() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillNavigationColumn();

    AppModel& model_;
    QVBoxLayout* navigation_;
    std::vector<Row> shown_;
    Subscription modelChanges_;
};

}  // namespace quellio
