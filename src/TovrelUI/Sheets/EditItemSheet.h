#pragma once

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Sheets/ItemSheet.h"

namespace quellio {

class Label;
class PushButton;
class SheetTextEditor;

/// Changes a clip's text; for an image, whose content is no text, it offers the image's actions instead. A failed
/// save keeps the sheet open with what was typed.
class EditItemSheet : public ItemSheet {
public:
    static constexpr QSize kTextSize{520, 340};
    static constexpr QSize kImageSize{520, 170};

    EditItemSheet(AppModel& model, QWidget& panel, ClipRef item);

    const ClipRef& item() const { return item_; }
    /// The model's version of the clip, or the one presented when the model has it no more.
    ClipRef liveItem() const;

    /// Null for an image.
    SheetTextEditor* editor() const { return editor_; }
    QString countText() const;
    void save();
    void dismiss() override;

    QSize sizeHint() const override;

private:
    void buildTextLayout();
    void buildImageLayout();
    void updateCount();

    ClipRef item_;
    bool isImage_;
    SheetTextEditor* editor_ = nullptr;
    Label* count_ = nullptr;
    PushButton* copyOCR_ = nullptr;
    Subscription observation_;
};

}  // namespace quellio
