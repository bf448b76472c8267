#pragma once

#include <functional>
#include <memory>

#include <QRect>

#include "TovrelCore/Base/Signal.h"

class QWidget;

namespace quellio {

class AppModel;
class EditItemSheet;
class ItemSheet;
class NewItemSheet;
class PreviewItemSheet;
class RenameItemSheet;

/// Opens a clip's sheet while the model asks for it, and closes it when the model no longer does. A sheet shows
/// only while the card panel does: hiding the panel hides the sheet with what was typed in it, and showing the panel
/// brings both back. Main thread only; the model and the panel must outlive the presenter.
class ItemSheetPresenter {
public:
    /// `visibleFrame` gives the area that a sheet must stay inside.
    ItemSheetPresenter(AppModel& model, QWidget& panel, std::function<QRect()> visibleFrame);
    ~ItemSheetPresenter();

    void panelDidShow();
    void panelDidHide();

    /// Null while the sheet is closed.
    EditItemSheet* editSheet() const { return edit_.get(); }
    RenameItemSheet* renameSheet() const { return rename_.get(); }
    NewItemSheet* newItemSheet() const { return newItem_.get(); }
    PreviewItemSheet* previewSheet() const { return preview_.get(); }

private:
    void update();
    void present(ItemSheet& sheet);
    template <typename Sheet>
    void forEach(Sheet&& action);

    AppModel& model_;
    QWidget& panel_;
    std::function<QRect()> visibleFrame_;
    std::unique_ptr<EditItemSheet> edit_;
    std::unique_ptr<RenameItemSheet> rename_;
    std::unique_ptr<NewItemSheet> newItem_;
    std::unique_ptr<PreviewItemSheet> preview_;
    Subscription observation_;
};

}  // namespace quellio
