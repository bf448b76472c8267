/*
 * Builds two small dialogs, one that retitles an existing clip and one that creates a text clip,
 * and hands their input to the AppModel. Each constructor lays out the fields and ties Escape to
 * dismissing and Return to the saving method. That method trims the title, limits its length,
 * calls the model and dismisses only when the model reports success. Dismissing changes the
 * model's presenting state; no widget is closed directly here.
 */
#include "TovrelUI/Sheets/RenameItemSheet.h"

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/TovrelInputLimits.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Sheets/SheetTextEditor.h"

namespace quellio {
namespace {

constexpr int kPadding = 18;
constexpr Font kBodyFont = Font::system(13);
constexpr auto kTitleLimit = static_cast<std::size_t>(TovrelInputLimits::kMaxCustomTitleLength);

TextField* makeTitleField(const QString& placeholder, const QString& text = {}) {
    auto* field = new TextField(placeholder);
    field->setText(text);
    // Only an edit cuts the title, so a longer stored one is shown whole until the user changes it.
    field->setCharacterLimit(kTitleLimit);
    return field;
}

}  // namespace

RenameItemSheet::RenameItemSheet(AppModel& model, QWidget& panel, ClipRef item)
    : ItemSheet(model, panel),
      item_(std::move(item)),
      title_(makeTitleField("Custom title (leave blank for automatic)", toQt(item_->customTitle.value_or("")))) {
    setWindowTitle("Rename Clip");
    auto* cancel = new PushButton("Cancel", {.key = ButtonKey::escape}, [this] { dismiss(); });
    auto* save =
        new PushButton("Save", {.look = ButtonLook::prominent, .key = ButtonKey::returnKey}, [this] { saveTitle(); });
    setLayout(padded(kPadding, column(14, {new Label("Rename Clip", {.font = TextStyle::kHeadline}), title_,
                                           row(8, {Spacer(), cancel, save})})));
    // Return in the field reaches Save by itself; answering `returnPressed` as well would rename twice.
    title_->selectAll();
    setFixedWidth(kWidth);
    setFocusProxy(title_);
}

void RenameItemSheet::saveTitle() {
    // Trimming comes before the comparison below, so a field with nothing but spaces is handed to
    // the model as an empty title, not as spaces.
    std::string title(text::trimmed(fromQt(title_->text())));
    // A stored title that is longer than the limit survives a save that leaves it as it is.
    if (title != item_->customTitle) title = TovrelInputLimits::clamp(title, TovrelInputLimits::kMaxCustomTitleLength);
    if (model_.renameItem(item_->id, std::move(title))) dismiss();
}

void RenameItemSheet::dismiss() {
    model_.setRenamingItem(nullptr);
}

NewItemSheet::NewItemSheet(AppModel& model, QWidget& panel)
    : ItemSheet(model, panel), title_(makeTitleField("Optional title")), body_(new SheetTextEditor(kBodyFont)) {
    const std::optional<Pinboard> pinboard = model_.activePinboard();
    // The pinboard is read once, as the sheet is built, so the heading stays the same if another
    // one becomes active while the sheet is open.
    heading_ = pinboard ? "New Item in " + toQt(pinboard->name) : QString("New Clipboard Item");
    setWindowTitle(heading_);
    auto* cancel = new PushButton("Cancel", {.key = ButtonKey::escape}, [this] { dismiss(); });
    create_ =
        new PushButton("Create", {.look = ButtonLook::prominent, .key = ButtonKey::returnKey}, [this] { create(); });
    auto* heading = new Label(heading_, {.font = TextStyle::kHeadline});
    setLayout(padded(kPadding, column(12, {heading, title_, stretched(body_), row(8, {Spacer(), cancel, create_})})));
    body_->onChange = [this] { create_->setEnabled(canCreate()); };
    // The callback above runs only on a change, and the body starts out empty, so the button has
    // to be disabled by hand once.
    create_->setEnabled(false);
    setLargestSize(kSize);
    setFocusProxy(title_);
}

QString NewItemSheet::heading() const {
    return heading_;
}

bool NewItemSheet::canCreate() const {
    return !body_->isBlank();
}

void NewItemSheet::create() {
    // The method is public and can be called without the button, so the disabled button alone does
    // not keep a blank clip out.
    if (!canCreate()) return;
    std::string title =
        TovrelInputLimits::clamp(text::trimmed(fromQt(title_->text())), TovrelInputLimits::kMaxCustomTitleLength);
    // A title of "   " is trimmed to nothing and passed as no title at all, whereas " Notes "
    // arrives as "Notes".
    std::optional<std::string> optionalTitle = title.empty() ? std::nullopt : std::optional(std::move(title));
    // The blank check only decides whether to create; the body itself is passed on untrimmed, with
    // its outer spaces and line breaks.
    if (model_.createManualItem(body_->text(), std::move(optionalTitle))) dismiss();
}

void NewItemSheet::dismiss() {
    model_.setPresentingNewItem(false);
}

}  // namespace quellio
