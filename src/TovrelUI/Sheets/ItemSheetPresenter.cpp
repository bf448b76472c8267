#include "TovrelUI/Sheets/ItemSheetPresenter.h"

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Sheets/EditItemSheet.h"
#include "TovrelUI/Sheets/PreviewItemSheet.h"
#include "TovrelUI/Sheets/RenameItemSheet.h"

namespace quellio {

ItemSheetPresenter::ItemSheetPresenter(AppModel& model, QWidget& panel, std::function<QRect()> visibleFrame)
    : model_(model), panel_(panel), visibleFrame_(std::move(visibleFrame)) {
    observation_ = model_.observe([this] { update(); });
}

ItemSheetPresenter::~ItemSheetPresenter() = default;

template <typename Action>
void ItemSheetPresenter::forEach(Action&& action) {
    for (ItemSheet* sheet :
         std::initializer_list<ItemSheet*>{edit_.get(), rename_.get(), newItem_.get(), preview_.get()}) {
        if (sheet) action(*sheet);
    }
}

void ItemSheetPresenter::update() {
    // A sheet lives as long as its member of the model is set, and a new clip in the member opens a new sheet.
    const ClipRef editing = model_.editingItem();
    if (!editing || (edit_ && edit_->item()->id != editing->id)) edit_.reset();
    if (editing && !edit_) {
        edit_ = std::make_unique<EditItemSheet>(model_, panel_, editing);
        present(*edit_);
    }
    const ClipRef renaming = model_.renamingItem();
    if (!renaming || (rename_ && rename_->item()->id != renaming->id)) rename_.reset();
    if (renaming && !rename_) {
        rename_ = std::make_unique<RenameItemSheet>(model_, panel_, renaming);
        present(*rename_);
    }
    const ClipRef previewing = model_.previewingItem();
    if (!previewing || (preview_ && preview_->item()->id != previewing->id)) preview_.reset();
    if (previewing && !preview_) {
        preview_ = std::make_unique<PreviewItemSheet>(model_, panel_, previewing);
        present(*preview_);
    }
    if (!model_.isPresentingNewItem()) newItem_.reset();
    if (model_.isPresentingNewItem() && !newItem_) {
        newItem_ = std::make_unique<NewItemSheet>(model_, panel_);
        present(*newItem_);
    }
}

void ItemSheetPresenter::present(ItemSheet& sheet) {
    if (!panel_.isVisible()) return;
    sheet.place(panel_.geometry(), visibleFrame_());
    sheet.show();
    sheet.setFocus();
}

void ItemSheetPresenter::panelDidShow() {
    forEach([this](ItemSheet& sheet) { present(sheet); });
}

void ItemSheetPresenter::panelDidHide() {
    forEach([](ItemSheet& sheet) { sheet.hide(); });
}

}  // namespace quellio
