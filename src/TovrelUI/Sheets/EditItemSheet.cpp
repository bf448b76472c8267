/*
 * Builds one of two layouts, chosen once at construction: a text editor with a character count, or
 * an image's action buttons. Actions look the clip up in the model by its id when they run, so
 * they work on its present version. The sheet never closes itself: `dismiss` clears the model's
 * editing item, and the presenter then destroys the sheet. A save takes that path only after the
 * model has accepted the text.
 */
#include "TovrelUI/Sheets/EditItemSheet.h"

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Sheets/SheetTextEditor.h"

namespace quellio {
namespace {

constexpr int kPadding = 18;
constexpr int kSpacing = 12;
constexpr Font kEditorFont = Font::monospaced(13);

bool hasRecognizedText(const ClipItem& clip) {
    return clip.ocrText && !clip.ocrText->empty();
}

}  // namespace

// The kind is read through `liveItem`, which needs `model_` and `item_`, so `item_` must stay
// declared before `isImage_`. The clip must not be null, since its id is read at once.
EditItemSheet::EditItemSheet(AppModel& model, QWidget& panel, ClipRef item)
    : ItemSheet(model, panel), item_(std::move(item)), isImage_(liveItem()->kind == ClipKind::image) {
    setWindowTitle(isImage_ ? "Edit Image Actions" : "Edit Clip");
    isImage_ ? buildImageLayout() : buildTextLayout();
    // `sizeHint` depends on `isImage_`, which is set by now: 520 by 340 for text, 520 by 170 for
    // an image.
    setLargestSize(sizeHint());
}

ClipRef EditItemSheet::liveItem() const {
    const ClipRef live = model_.itemByID(item_->id);
    return live ? live : item_;
}

QSize EditItemSheet::sizeHint() const {
    return isImage_ ? kImageSize : kTextSize;
}

void EditItemSheet::buildTextLayout() {
    auto* title = new Label("Edit Clip", {.font = TextStyle::kHeadline});
    editor_ = new SheetTextEditor(kEditorFont, item_->plainText);
    count_ = new Label({}, {.font = TextStyle::kCaption, .color = SystemColors::secondaryLabel});
    auto* cancel = new PushButton(TovrelL10n::cancel(), {.key = ButtonKey::escape}, [this] { dismiss(); });
    auto* save = new PushButton(TovrelL10n::save(), {.look = ButtonLook::prominent, .key = ButtonKey::returnKey},
                                [this] { this->save(); });
    setLayout(
        padded(kPadding, column(kSpacing, {title, stretched(editor_), row(8, {count_, Spacer(), cancel, save})})));
    // Later edits refresh the count; the call below fills it for the text that the editor starts
    // with.
    editor_->onChange = [this] { updateCount(); };
    updateCount();
    // The base class focuses the sheet when it is shown, and the proxy passes that on to the
    // editor.
    setFocusProxy(editor_);
}

void EditItemSheet::buildImageLayout() {
    auto* title = new Label("Edit Image Actions", {.font = TextStyle::kHeadline});
    auto* rotate = new PushButton("Rotate 90° Clockwise", {.look = ButtonLook::prominent, .symbol = "rotate.right"},
                                  [this] { model_.rotateImageItem(liveItem()->id); });
    copyOCR_ = new PushButton("Copy OCR Text", {}, [this] { model_.copyOCRText(liveItem()); });
    auto* done = new PushButton(TovrelL10n::done(), {.key = ButtonKey::returnKey}, [this] { dismiss(); });
    setLayout(padded(kPadding, column(kSpacing, {title, row(10, {rotate, copyOCR_, Spacer()}), Spacer(),
                                                 row(8, {Spacer(), done})})));
    // The button is always built and only hidden, so the observer can show it later without a new
    // layout.
    copyOCR_->setVisible(hasRecognizedText(*liveItem()));
    // A recognition that finishes while the sheet is open offers its text at once.
    observation_ = model_.observe([this] { copyOCR_->setVisible(hasRecognizedText(*liveItem())); });
}

void EditItemSheet::updateCount() {
    count_->setText(TovrelL10n::characterCount(static_cast<std::int64_t>(editor_->characterCount())));
}

QString EditItemSheet::countText() const {
    // The image layout has no count label, so its count is empty.
    return count_ ? count_->text() : QString();
}

void EditItemSheet::save() {
    // The image layout has no editor and nothing to store, so saving only closes the sheet.
    if (!editor_) return dismiss();
    // What was typed stays when the store refuses it; the model has said why.
    if (model_.updateItemText(liveItem()->id, editor_->text())) dismiss();
}

void EditItemSheet::dismiss() {
    model_.setEditingItem(nullptr);
}

}  // namespace quellio
