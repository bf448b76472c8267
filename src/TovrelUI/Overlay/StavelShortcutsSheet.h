#pragma once

#include <QString>

class QVBoxLayout;
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelUI/Panel/WindowOverPanel.h"

namespace quellio {

class AppModel;

/// The panel's reference card of its keys, in two columns. The two modifiers that the person chooses are shown as
/// they are set, and follow the settings while the card is open. It performs no command; "Done" and Escape close it.
class StavelShortcutsSheet : public WindowOverPanel {
public:
    static constexpr int kWidth = 580;

    struct Row {
        QString keys;
        QString label;

        bool operator==(const Row&) const = default;
    };

    StavelShortcutsSheet(AppModel& model, QWidget& panel);

    static std::vector<Row> navigationRows(const AppModel& model);
    static std::vector<Row> organizationRows();

    /// The rows as the sheet shows them now.
    std::vector<Row> shownNavigationRows() const { return shown_; }

protected:
    /// Stands above the panel, inside the visible frame.
    void placeOverPanel(QRect panelFrame, QRect visibleFrame) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fillNavigationColumn();

    AppModel& model_;
    QVBoxLayout* navigation_;
    std::vector<Row> shown_;
    Subscription modelChanges_;
};

}  // namespace quellio
