#pragma once

#include <functional>
#include <optional>
#include <string>

#include "TovrelPlatform/Keys/KeyPress.h"

namespace quellio {

class AppModel;
class KeyableOverlayPanel;

/// What every key means while the card panel is up. It sees the keys of the panel and of the panel's own windows before
/// any control does, and turns them into commands of the model. Main thread only.
class StavelKeyMap {
public:
    /// What the map cannot do through the model.
    struct Host {
        std::function<bool()> fullKeyboardAccessEnabled;
        std::function<void()> hidePanel;
        std::function<void()> quit;
        /// Offers the pinboard popover a key that reached the panel instead; answers whether it was taken. Optional.
        std::function<bool(const KeyPress&)> forwardToPinboardEditor{};
    };

    StavelKeyMap(AppModel& model, KeyableOverlayPanel& panel, Host host);

    /// Call after each opening: the first character typed over an old search then starts a new one.
    void panelDidShow();

    /// Answers whether the key was consumed. `isForPanel` is false for a key that was typed into a sheet or a popover.
    bool handleKeyDown(const KeyPress& key, bool isForPanel = true);

    /// The one letter, digit or punctuation mark that the key types, with Shift at most.
    static std::optional<std::string> typedSearchCharacters(const KeyPress& key);

private:
    bool handleSheetKey(const KeyPress& key, bool isForPanel);
    bool handleFocusKey(const KeyPress& key);
    bool handleMenuShortcut(const KeyPress& key);
    bool handleConfiguredShortcut(const KeyPress& key);
    bool handleSearchFieldKey(const KeyPress& key);
    bool handleKeyAheadOfSearchField(const KeyPress& key);
    bool handleResultsKey(const KeyPress& key);
    bool handleSelectionShortcut(const KeyPress& key);

    void takeAwayOneLayer();
    void focusSearchField();
    void leaveSearchField();
    void startSearch(const std::string& character);
    void pasteFromSearchField(const KeyPress& key);

    bool isPasteKey(const KeyPress& key) const;
    bool asksForPlainText(const KeyPress& key) const;
    bool isKeyForFocusedControl(const KeyPress& key) const;

    AppModel& model_;
    KeyableOverlayPanel& panel_;
    Host host_;
    /// The map has typed into the query, and the search field has yet to take over.
    bool searchCaretPending_ = false;
    bool searchReplacePending_ = false;
};

}  // namespace quellio
