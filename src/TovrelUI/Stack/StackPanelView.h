#pragma once

#include <QWidget>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Base/Uuid.h"

class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace quellio {

class AppModel;
class Label;
class PressButton;
class RoundSymbolButton;
class StackRow;

/// The card of the Paste Stack's window: a header with the count, undo, options and close; a notice while direct paste
/// is missing; the queued clips; and a footer with Paste All and Paste Next. It shows what the model holds and acts
/// only through the model's commands. Main thread only.
class StackPanelView : public QWidget {
public:
    static constexpr QSize kSize{300, 420};

    explicit StackPanelView(AppModel& model, QWidget* parent = nullptr);
    ~StackPanelView() override;

    /// Reads the model again: called on every change that it reports.
    void reload();

    // The parts, for tests and for assistive technology
    std::vector<StackRow*> rows() const;
    bool showsEmptyState() const;
    bool showsAccessNotice() const;
    bool showsPlainBadge() const;
    QString countText() const;
    QString emptyCaption() const;
    RoundSymbolButton& undoButton() const { return *undoButton_; }
    RoundSymbolButton& closeButton() const { return *closeButton_; }
    PressButton& pasteAllButton() const { return *pasteAllButton_; }
    PressButton& pasteNextButton() const { return *pasteNextButton_; }
    PressButton& grantButton() const { return *grantButton_; }
    /// Made anew with the state of the stack each time it opens.
    QMenu& optionsMenu();

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Header;
    class Footer;
    QWidget* makeNotice();
    void rebuildList();
    void rearm();

    AppModel& model_;
    Header* header_;
    QWidget* notice_;
    Label* noticeMessage_;
    PressButton* grantButton_;
    QScrollArea* scrollArea_;
    QWidget* rowsHolder_;
    QVBoxLayout* rowsLayout_;
    QWidget* emptyState_;
    Label* emptyCaption_;
    Footer* footer_;
    RoundSymbolButton* undoButton_;
    RoundSymbolButton* optionsButton_;
    RoundSymbolButton* closeButton_;
    PressButton* pasteAllButton_;
    PressButton* pasteNextButton_;
    std::unique_ptr<QMenu> optionsMenu_;
    std::vector<Uuid> shownIDs_;
    Subscription modelObserver_;
    Subscription appearanceObserver_;
};

}  // namespace quellio
