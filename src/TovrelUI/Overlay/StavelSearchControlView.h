#pragma once

#include <optional>
#include <string>

#include <QImage>
#include <QWidget>

#include "TovrelCore/Search/SearchQuery.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/Controls/LineEdit.h"

class QPainter;

namespace quellio {

class AppModel;
class KeyCap;
class ToolbarButton;

/// The search field of the panel's toolbar, with the clear button or the key hint after it and the toggle of the filter
/// ribbon at its end. The text is the model's query; the panel's keyboard map moves the focus into and out of it
/// through `AppModel::isSearchFocused`, which `sync` follows. Main thread only.
class StavelSearchControlView : public QWidget {
public:
    static constexpr int kWidth = 276;
    static constexpr int kHeight = 28;

    explicit StavelSearchControlView(AppModel& model, QWidget* parent = nullptr);

    /// Shows what the model holds now. The field's text is written only when it differs, so the caret, the selection
    /// and a word that an input method is composing stay as they are.
    void sync();

    QLineEdit& field() const { return *field_; }
    ToolbarButton& clearButton() const { return *clear_; }
    ToolbarButton& filterToggle() const { return *filterToggle_; }
    KeyCap& keyHint() const { return *keyHint_; }

    /// Whether the ribbon is up for the query: a type, app or date filter holds it open, the text and a quick filter
    /// do not.
    static bool hasSecondaryFilter(const SearchQuery& query);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearSearch();
    void paintShape(QPainter& painter, const SystemAppearance& appearance) const;

    AppModel& model_;
    LineEdit* field_;
    ToolbarButton* clear_;
    KeyCap* keyHint_;
    ToolbarButton* filterToggle_;
    bool isEngaged_ = false;
    bool isFocused_ = false;
    /// What the control's shape was last asked to be painted with.
    struct PaintedState {
        bool isEngaged = false;
        bool isFocused = false;
        SystemAppearance appearance;

        bool operator==(const PaintedState&) const = default;
    };
    std::optional<PaintedState> paintedState_;
    std::string pictureKey_;
    QImage picture_;
};

}  // namespace quellio
