#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/Uuid.h"

namespace quellio {

struct ClipItem;

/// The list behind the Paste Stack: a queue of clip ids, the first being the next to paste, with a short undo history.
/// It closes by itself when its last entry leaves. A plain value that knows neither the pasteboard nor the store.
class PasteStackModel {
public:
    /// Finds a clip by its id; null when there is none.
    using ClipLookup = std::function<const ClipItem*(Uuid)>;

    PasteStackModel() = default;
    PasteStackModel(std::vector<Uuid> itemIDs, bool isOpen, bool insertAtBottom, bool plainTextOnly);

    /// An id may be queued more than once.
    const std::vector<Uuid>& itemIDs() const { return itemIDs_; }
    std::optional<Uuid> firstID() const;
    bool isOpen() const { return isOpen_; }
    bool isEmpty() const { return itemIDs_.empty(); }
    int count() const { return static_cast<int>(itemIDs_.size()); }
    bool canUndo() const { return !undoHistory_.empty(); }
    /// Whether new entries go behind the last entry rather than in front of the first.
    bool insertAtBottom() const { return insertAtBottom_; }
    bool plainTextOnly() const { return plainTextOnly_; }
    void setPlainTextOnly(bool plainTextOnly) { plainTextOnly_ = plainTextOnly; }

    void push(Uuid id);
    /// The batch keeps its own order at either end.
    void pushBatch(const std::vector<Uuid>& ids);
    std::optional<Uuid> popNext();
    /// Removes the first occurrence only.
    void remove(Uuid id);
    /// `to` names the gap before that entry, as counted before the move; `count()` is the gap behind the last.
    void move(int from, int to);
    /// Also flips the end at which new entries arrive.
    void reverseOrder();
    void undo();
    void closeAndClear();
    /// Drops the entries whose clips are gone. Not a step that can be undone.
    void pruneMissing(const ClipLookup& lookup);
    /// Empties the stack and returns its clips' texts, one under the other. When no clip is found, nothing changes.
    std::optional<std::string> popAllJoinedText(const ClipLookup& lookup);

    bool operator==(const PasteStackModel&) const = default;

private:
    struct UndoSnapshot {
        std::vector<Uuid> itemIDs;
        bool insertAtBottom = false;

        bool operator==(const UndoSnapshot&) const = default;
    };

    void recordSnapshot();
    void closeWhenEmpty();

    std::vector<Uuid> itemIDs_;
    bool isOpen_ = false;
    bool insertAtBottom_ = false;
    bool plainTextOnly_ = false;
    std::vector<UndoSnapshot> undoHistory_;
};

}  // namespace quellio
