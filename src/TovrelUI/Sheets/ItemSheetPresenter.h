#pragma once

#include <memory>

#include "TovrelCore/Base/Signal.h"

class QWidget;

namespace quellio {

class AppModel;
class EditItemSheet;
class NewItemSheet;
class PreviewItemSheet;
class RenameItemSheet;

/// Opens a clip's sheet while the model asks for it, and closes it when the model no longer does. A sheet shows
/// only while the card panel does, as every window over the panel does. Main thread only; the model and the panel must
/// outlive the presenter.
class ItemSheetPresenter {
public:
    ItemSheetPresenter(AppModel& model, QWidget& panel);
    ~ItemSheetPresenter();

    /// Null while the sheet is closed.
    EditItemSheet* editSheet() const { return edit_.get(); }
    RenameItemSheet* renameSheet() const { return rename_.get(); }
    NewItemSheet* newItemSheet() const { return newItem_.get(); }
    PreviewItemSheet* previewSheet() const { return preview_.get(); }

private:
    void update();

    AppModel& model_;
    QWidget& panel_;
    std::unique_ptr<EditItemSheet> edit_;
    std::unique_ptr<RenameItemSheet> rename_;
    std::unique_ptr<NewItemSheet> newItem_;
    std::unique_ptr<PreviewItemSheet> preview_;
    Subscription observation_;
};

}  // namespace quellio
