#pragma once

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Sheets/ItemSheet.h"

namespace quellio {

class PushButton;
class TextField;

/// Gives a clip a title of its own, or with an empty one its automatic title back. A failed rename keeps the sheet
/// open with what was typed.
class RenameItemSheet : public ItemSheet {
public:
    static constexpr int kWidth = 380;

    RenameItemSheet(AppModel& model, QWidget& panel, ClipRef item);

    const ClipRef& item() const { return item_; }
    TextField& titleField() const { return *title_; }
    void saveTitle();
    void dismiss() override;

private:
    ClipRef item_;
    TextField* title_;
};

/// Creates a text clip, with a title if the user gives one, on the pinboard on show or in the history. A failed
/// creation keeps the sheet open with what was typed.
class NewItemSheet : public ItemSheet {
public:
    static constexpr QSize kSize{480, 320};

    NewItemSheet(AppModel& model, QWidget& panel);

    QString heading() const;
    TextField& titleField() const { return *title_; }
    class SheetTextEditor& bodyEditor() const {
        return *body_;
    }
    bool canCreate() const;
    void create();
    void dismiss() override;

private:
    TextField* title_;
    class SheetTextEditor* body_;
    PushButton* create_;
    QString heading_;
};

}  // namespace quellio
