/*
 * Routes each key press through a chain of handlers that ends at the first one to answer true;
 * false leaves the key to the control that has the focus. A modal sheet cuts the chain short.
 * Otherwise focus keys come first, then the fixed shortcuts, the configured ones, and last the
 * keys of the search field or of the results, as the model's search focus decides. Two flags carry
 * state from key to key: whether the map has typed ahead of the search field, and whether the next
 * character replaces an old query.
 */
#include "TovrelUI/Panel/StavelKeyMap.h"

#include <QLineEdit>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Shortcuts/ShortcutKeyMapper.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/PresentedSheets.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

using namespace keyCodes;
using enum ModifierKeyChoice;

bool isPlain(const KeyPress& key, std::uint32_t keyCode) {
    return key.keyCode == keyCode && key.modifiers.empty();
}

bool hasShiftAtMost(const KeyPress& key) {
    return key.modifiers.empty() || key.hasExactly({shift});
}

bool isCommand(const KeyPress& key, std::string_view character) {
    return key.hasExactly({command}) && key.charactersIgnoringModifiers == character;
}

bool isShiftCommand(const KeyPress& key, std::string_view character) {
    return key.hasExactly({shift, command}) && key.charactersIgnoringModifiers == character;
}

/// Many layouts need Shift for either character.
bool isShortcutsSheetKey(const KeyPress& key) {
    return isCommand(key, "/") || isCommand(key, "?") || isShiftCommand(key, "/") || isShiftCommand(key, "?");
}

bool isMoreMenuShortcut(const KeyPress& key) {
    return isCommand(key, "n") || isShiftCommand(key, "n") || isCommand(key, "t") || isCommand(key, ",") ||
           isShortcutsSheetKey(key);
}

bool isReturn(const KeyPress& key) {
    return ShortcutKeyMapper::isReturnKeyCode(static_cast<std::uint16_t>(key.keyCode));
}

/// How far an arrow key moves the selection; 0 for any other key.
int selectionStep(const KeyPress& key) {
    return key.keyCode == kLeft ? -1 : key.keyCode == kRight ? 1 : 0;
}

}  // namespace

// The model and the panel are held by reference and must outlive the map. The host's first three
// callbacks are called unchecked, so they must be set.
StavelKeyMap::StavelKeyMap(AppModel& model, KeyableOverlayPanel& panel, Host host)
    : model_(model), panel_(panel), host_(std::move(host)) {}

void StavelKeyMap::panelDidShow() {
    searchCaretPending_ = false;
    searchReplacePending_ = !model_.searchQuery().text.empty();
}

bool StavelKeyMap::handleKeyDown(const KeyPress& key, bool isForPanel) {
    if (hasModalSheetPresented(model_)) return handleSheetKey(key, isForPanel);

    // Each flag ends where it stops making sense: a key pressed in the search field means that the
    // old query is kept, and a key pressed outside it means that no field is about to take over.
    if (model_.isSearchFocused()) {
        searchReplacePending_ = false;
    } else {
        searchCaretPending_ = false;
    }
    // Must come before handleFocusKey, which would take the same Tab for its switch between search
    // field and results.
    if (key.keyCode == kTab && hasShiftAtMost(key) && host_.fullKeyboardAccessEnabled()) {
        panel_.allowAutomaticTextFieldFocus = true;
        return false;  // the window moves the focus from control to control
    }
    // The order decides conflicts: a configured shortcut equal to a fixed one, such as Command+T,
    // is never reached.
    if (handleFocusKey(key) || handleMenuShortcut(key) || handleConfiguredShortcut(key)) return true;
    return model_.isSearchFocused() ? handleSearchFieldKey(key) : handleResultsKey(key);
}

// Only the first code point is classified, but the whole character is returned. "a" and "?"
// qualify; a space does not, nor does "+", which Unicode counts as a symbol and not as
// punctuation.
std::optional<std::string> StavelKeyMap::typedSearchCharacters(const KeyPress& key) {
    if (!hasShiftAtMost(key) || text::characterCount(key.characters) != 1) return std::nullopt;
    std::size_t start = 0;
    const char32_t first = text::nextCodePoint(key.characters, start);
    if (!QChar::isLetterOrNumber(first) && !QChar::isMark(first) && !QChar::isPunct(first)) return std::nullopt;
    return key.characters;
}

bool StavelKeyMap::handleSheetKey(const KeyPress& key, bool isForPanel) {
    if (key.keyCode == kEscape) {
        dismissAllSheets(model_);
        return true;
    }
    // Space is taken only while an item is previewed; in other sheets it must stay available for
    // typing.
    if (key.keyCode == kSpace && model_.previewingItem()) {
        model_.setPreviewingItem(nullptr);
        return true;
    }
    // Swallowed without effect, so that no second sheet opens over the first and the pause state
    // stays as it is.
    if (isMoreMenuShortcut(key)) return true;
    return isForPanel && isPinboardEditorPresented(model_) && host_.forwardToPinboardEditor &&
           host_.forwardToPinboardEditor(key);
}

bool StavelKeyMap::handleFocusKey(const KeyPress& key) {
    const bool isSearching = model_.isSearchFocused();
    if (key.keyCode == kEscape) {
        takeAwayOneLayer();
    } else if (key.keyCode == kTab && hasShiftAtMost(key)) {
        isSearching ? leaveSearchField() : focusSearchField();
    } else if (isCommand(key, "f")) {
        // A second Command+F, with the search already focused, shows or hides the full set of
        // filters.
        isSearching ? model_.setShowAllFilters(!model_.showAllFilters()) : focusSearchField();
    } else {
        return false;
    }
    return true;
}

bool StavelKeyMap::handleMenuShortcut(const KeyPress& key) {
    if (isShortcutsSheetKey(key)) {
        model_.closeLoupe();
        model_.setPresentingShortcutsSheet(true);
    } else if (isCommand(key, ",")) {
        // The key counts as consumed even if no callback is set, so it does not go on to a
        // control.
        callIfSet(model_.onOpenSettings);
    } else if (isCommand(key, "q")) {
        host_.quit();
    } else if (isCommand(key, "t")) {
        model_.togglePause();
    } else if (isShiftCommand(key, "n")) {
        model_.closeLoupe();
        model_.setPresentingNewPinboard(true);
    } else if (isCommand(key, "n")) {
        model_.closeLoupe();
        model_.setPresentingNewItem(true);
    } else if (isCommand(key, "p")) {
        callIfSet(model_.onPresentPinPicker);
    } else {
        return false;
    }
    return true;
}

bool StavelKeyMap::handleConfiguredShortcut(const KeyPress& key) {
    const ShortcutConfig& shortcuts = model_.settings().shortcuts;
    if (key.matches(shortcuts.nextPinboard) || key.matches(shortcuts.previousPinboard)) {
        model_.switchPinboard(key.matches(shortcuts.nextPinboard) ? 1 : -1);
        return true;
    }
    const std::optional<int> slot = ShortcutKeyMapper::quickPasteSlot(static_cast<std::uint16_t>(key.keyCode));
    // The slot comes from the key code alone, so the modifiers must match exactly: the quick paste
    // modifier, with or without the plain text one. Any further modifier leaves the key to the
    // later handlers.
    const bool hasQuickPasteModifiers = key.hasExactly({shortcuts.quickPasteModifier}) ||
                                        key.hasExactly({shortcuts.quickPasteModifier, shortcuts.plainTextModifier});
    if (!slot || !hasQuickPasteModifiers) return false;
    model_.quickPaste(*slot, asksForPlainText(key));
    return true;
}

bool StavelKeyMap::handleSearchFieldKey(const KeyPress& key) {
    // A fast typist is ahead of the views: let the field catch up, so that it takes the focus before this key.
    if (!panel_.fieldEditor()) model_.flushChanges();

    const bool isComposing = panel_.isComposingText();
    // While an input method is composing, Return belongs to it and must not paste.
    if (isPasteKey(key) && !isComposing) {
        pasteFromSearchField(key);
    } else if (selectionStep(key) != 0 && key.hasExactly({shift}) && !isComposing &&
               !model_.stripDisplayItems()->empty()) {
        // Shift with an arrow extends the card selection, not the text selection; with no cards in
        // the strip the field gets the key.
        model_.moveSelection(selectionStep(key), true);
    } else if (isPlain(key, kDown) || (isPlain(key, kRight) && model_.searchQuery().text.empty())) {
        // Right leaves the field only when the query is empty; otherwise it has to move the caret
        // through the text.
        leaveSearchField();
    } else {
        return searchCaretPending_ && handleKeyAheadOfSearchField(key);
    }
    return true;
}

bool StavelKeyMap::handleKeyAheadOfSearchField(const KeyPress& key) {
    const std::string query = model_.searchQuery().text;
    // The field has arrived: it gets the query typed so far, with the caret at the end and nothing
    // selected, and then inserts this key itself. If "ab" went into the query early and "c" comes
    // now, the field is set to "ab" and ends up with "abc".
    if (QLineEdit* field = panel_.fieldEditor()) {
        searchCaretPending_ = false;
        if (field->text() != toQt(query)) field->setText(toQt(query));
        field->end(false);
        return false;
    }
    // No field yet, so the key goes straight into the query. Space is allowed here, although it
    // cannot start a search, or "a b" typed quickly would lose its gap.
    const bool isSpace = key.characters == " " && hasShiftAtMost(key);
    if (!isSpace && !typedSearchCharacters(key)) return false;
    model_.setSearchText(query + key.characters);
    return true;
}

bool StavelKeyMap::handleResultsKey(const KeyPress& key) {
    if (isKeyForFocusedControl(key)) return false;

    // The order matters from here on: Return and Space get their meaning before the test for typed
    // characters, and the selection shortcuts see only what is left.
    if (selectionStep(key) != 0) {
        model_.moveSelection(selectionStep(key), key.has(shift));
    } else if (key.keyCode == kUp && key.hasExactly({command})) {
        model_.selectFirst();
    } else if (key.keyCode == kDown && key.hasExactly({command})) {
        model_.selectLast();
    } else if (isPasteKey(key)) {
        model_.pasteSelected(asksForPlainText(key));
    } else if (key.keyCode == kSpace) {
        model_.toggleLoupe();
    } else if (key.keyCode == kBackspace || key.keyCode == kForwardDelete) {
        model_.deleteSelectedItems();
    } else if (const auto character = typedSearchCharacters(key)) {
        startSearch(*character);
    } else {
        return handleSelectionShortcut(key);
    }
    return true;
}

bool StavelKeyMap::handleSelectionShortcut(const KeyPress& key) {
    // The clip is fetched before the loupe closes. Without a selected clip nothing opens, yet the
    // caller still consumes the key.
    const auto openSheet = [this](void (AppModel::*present)(ClipRef)) {
        const ClipRef clip = model_.primarySelectedItem();
        if (!clip) return;
        model_.closeLoupe();
        (model_.*present)(clip);
    };
    if (isCommand(key, "a")) {
        model_.selectAllVisible();
    } else if (isCommand(key, "c")) {
        model_.copySelectedToClipboard(false);
    } else if (isCommand(key, "o")) {
        model_.openSelectedExternal();
    } else if (isCommand(key, "r")) {
        openSheet(&AppModel::setRenamingItem);
    } else if (isCommand(key, "e")) {
        openSheet(&AppModel::setEditingItem);
    } else if (isCommand(key, "z")) {
        model_.undoLastStoreAction();
    } else if (isCommand(key, "g")) {
        // An empty pinboard offers this key as the way back to the history, where no clip has a home to jump to.
        const bool isEmptyPinboard = model_.activePinboardID() && model_.visibleItems()->empty();
        // With an active search the empty list may be the search's doing, so the key keeps its
        // usual meaning.
        if (isEmptyPinboard && !model_.searchQuery().isActive()) {
            model_.selectTab(std::nullopt);
        } else {
            model_.jumpToHomeLocation();
        }
    } else {
        return false;
    }
    return true;
}

/// Escape closes the loupe first, then the search, then the panel.
void StavelKeyMap::takeAwayOneLayer() {
    if (model_.isLoupeOpen()) {
        model_.closeLoupe();
    } else if (model_.searchQuery().isActive() || model_.isSearchFocused()) {
        // Also reached from the results while a query is still active, so that Escape there clears
        // the search before another one hides the panel.
        model_.setSearchQuery({});
        model_.setShowAllFilters(false);
        leaveSearchField();
    } else {
        host_.hidePanel();
    }
}

void StavelKeyMap::focusSearchField() {
    // Allowed before the model announces the focus, so that the panel no longer holds it back when
    // the field asks for it.
    panel_.allowAutomaticTextFieldFocus = true;
    model_.setSearchFocused(true);
}

void StavelKeyMap::leaveSearchField() {
    model_.setSearchFocused(false);
    panel_.focusResults();
    model_.ensureValidSelection();
}

void StavelKeyMap::startSearch(const std::string& character) {
    focusSearchField();
    // Read and cleared in one step, so only the first character replaces. With the old query
    // "foo", typing "b" gives "b"; a "c" typed later from the results gives "bc".
    const bool replacesOldSearch = std::exchange(searchReplacePending_, false);
    model_.setSearchText(replacesOldSearch ? character : model_.searchQuery().text + character);
    searchCaretPending_ = true;
    model_.ensureValidSelection();
}

void StavelKeyMap::pasteFromSearchField(const KeyPress& key) {
    // Decided before leaving the field, because leaveSearchField may change the selection, and
    // Return would then paste a clip that was not selected when it was pressed.
    const SearchReturnAction action = ShortcutKeyMapper::searchReturnAction(model_.primarySelectedItem() != nullptr);
    leaveSearchField();
    if (action == SearchReturnAction::pasteSelected) model_.pasteSelected(asksForPlainText(key));
}

bool StavelKeyMap::isPasteKey(const KeyPress& key) const {
    return isReturn(key) && (key.modifiers.empty() || key.hasExactly({model_.settings().shortcuts.plainTextModifier}));
}

bool StavelKeyMap::asksForPlainText(const KeyPress& key) const {
    return key.has(model_.settings().shortcuts.plainTextModifier);
}

// With full keyboard access, Space and Return must press the control that has the focus, unless
// the focus is in the results.
bool StavelKeyMap::isKeyForFocusedControl(const KeyPress& key) const {
    return (key.keyCode == kSpace || isReturn(key)) && host_.fullKeyboardAccessEnabled() &&
           !StavelCardStripNSView::resultsOwnKeyboardFocus(panel_);
}

}  // namespace quellio
