/*
 * Builds a card's context menu and two pin menus, and shows menus without blocking. Entries
 * capture the clip and a reference to the model. Those of "Pin to" and "Delete" work out their
 * targets when chosen, so they follow the selection as it is then, while the others act on the one
 * clip. popUp gives a menu to its owner widget and has it deleted after it hides.
 */
#include "TovrelUI/Cards/StavelCardMenuBuilder.h"

#include <QMenu>

#include "TovrelCore/Search/SearchQueryEngine.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Overlay/PinboardPopoverKeyboard.h"

namespace quellio::StavelCardMenuBuilder {
namespace {

constexpr int kGapBelowButton = 2;

// Qt reads an ampersand in an action's text as the mark of a shortcut key, and pinboard names come
// through here too.
QAction* addItem(QMenu& menu, std::string_view title, std::function<void()> action) {
    return menu.addAction(escapedMnemonics(toQt(title)), std::move(action));
}

/// The whole selection when the clip is part of it, else the clip alone.
std::vector<Uuid> pinTargetIDs(Uuid clipID, const AppModel& model) {
    // With A and B selected, a menu on B gives both in screen order, and a menu on C gives C
    // alone.
    if (!model.selectedItemIDs().contains(clipID)) return {clipID};
    std::vector<Uuid> ids;
    for (const ClipRef& selected : model.selectedItemsInScreenOrder()) ids.push_back(selected->id);
    return ids;
}

// The same rule as in pinTargetIDs, but as a set, without the screen order.
std::set<Uuid> deleteTargetIDs(Uuid clipID, const AppModel& model) {
    const auto& selection = model.selectedItemIDs();
    return selection.contains(clipID) ? std::set(selection.begin(), selection.end()) : std::set{clipID};
}

void addPinItems(QMenu& menu, const ClipItem& clip, AppModel& model) {
    const Uuid id = clip.id;
    if (model.pinboards().empty()) {
        // What was typed while the menu was up belongs to the new pinboard's name, not to the search.
        addItem(menu, "New Pinboard…", [id, &model, searchBeforeMenu = model.searchQuery().text] {
            // `searchBeforeMenu` was copied when the menu was built, so it holds the query from
            // before anything was typed while the menu was up.
            PinboardPopoverKeyboard::takeStrayTyping(model, searchBeforeMenu);
            model.presentNewPinboard(pinTargetIDs(id, model));
        });
    }
    for (const Pinboard& pinboard : model.pinboards()) {
        // The check mark shows where this clip is pinned, even when the entry would pin a whole
        // selection.
        const Symbol symbol{clip.pinboardID == pinboard.id ? "checkmark" : "pin"};
        addItem(menu, pinboard.name, [id, pinboardID = pinboard.id, &model] {
            model.pinItems(pinTargetIDs(id, model), pinboardID);
        })->setIcon(symbol.icon(SystemColors::label(), white()));
    }
}

void addUnpinItem(QMenu& menu, Uuid clipID, AppModel& model) {
    // No pinboard as the target means unpinning. It applies to this clip alone, also when it is
    // part of a selection.
    addItem(menu, "Unpin", [clipID, &model] { model.pinItems({clipID}, std::nullopt); });
}

void addViewingItems(QMenu& menu, const ClipRef& clip, AppModel& model) {
    addItem(menu, "Preview", [clip, &model] { model.openLoupe(clip); });
    addItem(menu, "Edit", [clip, &model] { model.setEditingItem(clip); });
    addItem(menu, "Rename…", [clip, &model] { model.setRenamingItem(clip); });
    // Worked out while the menu is built: without a destination the entry is left out, and its
    // label does not change while the menu is up.
    const auto home = SearchQueryEngine::jumpDestination(
        *clip, model.pinboards(), model.searchQuery().isGlobalSearchActive(), model.activePinboardID());
    if (home) addItem(menu, home->showInLabel(), [clip, &model] { model.jumpToHomeLocation(clip); });
    if (clip->kind == ClipKind::link || clip->openableFilePath()) {
        addItem(menu, "Open", [clip, &model] { model.openItemExternal(clip->id); });
    }
}

}  // namespace

// The menu has no parent, so the returned pointer is its owner until it is handed on, for instance
// to popUp.
std::unique_ptr<QMenu> buildContextMenu(const ClipRef& clip, AppModel& model) {
    const Uuid id = clip->id;
    auto menu = std::make_unique<QMenu>();
    addItem(*menu, "Paste", [id, &model] { model.pasteItem(id, false); });
    addItem(*menu, "Paste as Plain Text", [id, &model] { model.pasteItem(id, true); });
    addItem(*menu, "Copy", [id, &model] { model.copyItem(id); });
    menu->addSeparator();
    // The submenu belongs to the menu and is deleted with it.
    addPinItems(*menu->addMenu("Pin to"), *clip, model);
    if (clip->isPinned()) addUnpinItem(*menu, id, model);
    menu->addSeparator();
    addViewingItems(*menu, clip, model);
    menu->addSeparator();
    addItem(*menu, "Delete", [id, &model] { model.deleteItems(deleteTargetIDs(id, model)); });
    return menu;
}

void presentPinPicker(const ClipRef& clip, QPoint point, QWidget& view, AppModel& model) {
    if (model.pinboards().empty()) return model.presentNewPinboard(pinTargetIDs(clip->id, model));
    auto menu = std::make_unique<QMenu>("Pin to");
    addPinItems(*menu, *clip, model);
    if (clip->isPinned()) {
        menu->addSeparator();
        addUnpinItem(*menu, clip->id, model);
    }
    // It is opened from the keyboard, so Return should have something to choose.
    QMenu& picker = *menu;
    // `picker` stays valid after the move: only ownership changes hands, and popup returns while
    // the menu is open.
    popUp(std::move(menu), view.mapToGlobal(point), view);
    // There is a first entry, since the case without pinboards has returned above.
    picker.setActiveAction(picker.actions().first());
}

void presentFooterPinMenu(const ClipRef& clip, QWidget& button, AppModel& model) {
    if (model.pinboards().empty()) return;
    auto menu = std::make_unique<QMenu>();
    for (const Pinboard& pinboard : model.pinboards()) {
        addItem(*menu, pinboard.name,
                [id = clip->id, pinboardID = pinboard.id, &model] { model.pinItems({id}, pinboardID); });
    }
    popUp(std::move(menu), button.mapToGlobal(QPoint(0, button.height() + kGapBelowButton)), button);
}

void popUp(std::unique_ptr<QMenu> menu, QPoint screenPoint, QWidget& owner) {
    // The flags are passed along because setParent with a parent alone clears them, and the menu
    // would become an ordinary child widget instead of a popup window.
    menu->setParent(&owner, menu->windowFlags());
    // Deferred, and so after the chosen entry has run. A menu that hides with its submenu gets no close event.
    QObject::connect(menu.get(), &QMenu::aboutToHide, menu.get(), &QObject::deleteLater);
    // From here on the owner and deleteLater look after the menu.
    menu.release()->popup(screenPoint);
}

}  // namespace quellio::StavelCardMenuBuilder
