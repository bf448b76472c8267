#pragma once

#include <string>

#include <QTimer>
#include <QWidget>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Loupe/LoupeLook.h"

namespace quellio {

class AppModel;
class LoupeDetailsColumn;
class LoupePreviewColumn;

/// The content of the loupe: the model's primary clip, large on the left and told of on the right, on a rounded
/// backdrop with a border. It follows the selection and the search by itself. Main thread only.
class LoupeOverlayView : public QWidget {
public:
    static constexpr qreal kCornerRadius = 24;
    /// How long a copy button shows that it has copied.
    static constexpr int kCopiedFlashMilliseconds = 1200;

    explicit LoupeOverlayView(AppModel& model, QWidget* parent = nullptr);
    ~LoupeOverlayView() override;

    /// The clip on show; null for none.
    const ClipRef& clip() const { return clip_; }
    const std::string& copiedActionKey() const { return copiedActionKey_; }
    /// Marks the copy action of `key` as done for a moment.
    void flashCopiedAction(const std::string& key);

    LoupePreviewColumn& previewColumn() const { return *preview_; }
    LoupeDetailsColumn& detailsColumn() const { return *details_; }

    /// Shows what the model and the desktop's settings now say, if that differs from what is on show. A hidden view
    /// does so when it shows.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void resetCopiedFlash();

    AppModel& model_;
    LoupePreviewColumn* preview_;
    LoupeDetailsColumn* details_;
    ClipRef clip_;
    std::string searchQuery_;
    LoupeLook look_;
    bool hasShown_ = false;
    std::string copiedActionKey_;
    QTimer copiedReset_;
    Subscription modelObservation_;
    Subscription appearanceObservation_;
};

}  // namespace quellio
