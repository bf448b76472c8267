/*
 * Sheets count as open purely by the state held in the model, so clearing that state is how they
 * are dismissed.
 */
#include "TovrelUI/Panel/PresentedSheets.h"

#include "TovrelServices/Model/AppModel.h"

namespace quellio {

bool isPinboardEditorPresented(const AppModel& model) {
    return model.isPresentingNewPinboard() || model.editingPinboard();
}

bool hasModalSheetPresented(const AppModel& model) {
    return model.previewingItem() || model.editingItem() || model.renamingItem() || model.isPresentingNewItem() ||
           isPinboardEditorPresented(model) || model.isPresentingShortcutsSheet();
}

// Resets all seven states that hasModalSheetPresented reads; a state added there but not here
// would keep it true afterwards.
void dismissAllSheets(AppModel& model) {
    model.setPreviewingItem(nullptr);
    model.setEditingItem(nullptr);
    model.setRenamingItem(nullptr);
    model.setPresentingNewItem(false);
    model.setPresentingNewPinboard(false);
    model.setEditingPinboard(std::nullopt);
    model.setPresentingShortcutsSheet(false);
}

}  // namespace quellio
