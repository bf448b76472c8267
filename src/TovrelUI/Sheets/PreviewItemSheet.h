#pragma once

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Sheets/ItemSheet.h"

class QVBoxLayout;

namespace quellio {

/// Shows one clip read-only, larger than its card, with the few actions that suit it: open, paste, rotate an image,
/// copy its recognised text as stored. The panel uses it in place of the loupe when it has none.
class PreviewItemSheet : public ItemSheet {
public:
    static constexpr QSize kSize{640, 470};

    PreviewItemSheet(AppModel& model, QWidget& panel, ClipRef item);

    const ClipRef& item() const { return item_; }
    /// The model's version of the clip, or the one presented when the model has it no more.
    ClipRef liveItem() const;

    /// The titles of the header's buttons, left to right.
    QStringList actionTitles() const;
    void pressAction(const QString& title);
    /// The subtitle under the title, as shown.
    QString subtitle() const;
    /// The lines on the colour swatch; empty for another kind.
    QStringList colorLines() const;

    void dismiss() override;

private:
    void rebuild();
    QWidget* header(const ClipItem& clip);
    QWidget* body(const ClipItem& clip);

    ClipRef item_;
    ClipRef shown_;
    QWidget* content_ = nullptr;
    QString subtitle_;
    QStringList colorLines_;
    Subscription observation_;
};

}  // namespace quellio
