/*
 * Keeps the open sheets in step with the model: each notice runs `update`, which handles the four
 * kinds of sheet one after the other and independently. For each it first drops a sheet that is no
 * longer wanted, then opens one that is wanted and absent.
 */
#include "TovrelUI/Sheets/ItemSheetPresenter.h"

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Sheets/EditItemSheet.h"
#include "TovrelUI/Sheets/PreviewItemSheet.h"
#include "TovrelUI/Sheets/RenameItemSheet.h"

namespace quellio {

ItemSheetPresenter::ItemSheetPresenter(AppModel& model, QWidget& panel) : model_(model), panel_(panel) {
    observation_ = model_.observe([this] { update(); });
}

// Defined here, where the sheet types are complete, because the header only declares them and
// `unique_ptr` needs the full type to delete.
ItemSheetPresenter::~ItemSheetPresenter() = default;

void ItemSheetPresenter::update() {
    // A sheet lives as long as its member of the model is set, and a new clip in the member opens a new sheet.
    const ClipRef editing = model_.editingItem();
    // Only ids are compared, so a new version of the same clip keeps its sheet and what was typed.
    // Going from clip A to clip B drops A's sheet here and opens B's just below, in the same pass.
    if (!editing || (edit_ && edit_->item()->id != editing->id)) edit_.reset();
    if (editing && !edit_) {
        // Stored before it is presented, so an `update` that runs meanwhile finds it and opens no
        // second one.
        edit_ = std::make_unique<EditItemSheet>(model_, panel_, editing);
        edit_->present();
    }
    const ClipRef renaming = model_.renamingItem();
    if (!renaming || (rename_ && rename_->item()->id != renaming->id)) rename_.reset();
    if (renaming && !rename_) {
        rename_ = std::make_unique<RenameItemSheet>(model_, panel_, renaming);
        rename_->present();
    }
    const ClipRef previewing = model_.previewingItem();
    if (!previewing || (preview_ && preview_->item()->id != previewing->id)) preview_.reset();
    if (previewing && !preview_) {
        preview_ = std::make_unique<PreviewItemSheet>(model_, panel_, previewing);
        preview_->present();
    }
    // A new item has no clip to compare, so the flag alone decides.
    if (!model_.isPresentingNewItem()) newItem_.reset();
    if (model_.isPresentingNewItem() && !newItem_) {
        newItem_ = std::make_unique<NewItemSheet>(model_, panel_);
        newItem_->present();
    }
}

}  // namespace quellio
