/*
 * Keeps the queue of clip ids together with the snapshots that undo restores. Pushing, removing,
 * moving, reversing and clearing record the state before they change it, while pruning does not.
 * Popping goes through `remove`, and joining all texts goes through `closeAndClear`, so both can
 * be undone as well. The clips themselves are reached only through the lookup passed in.
 */
#include "TovrelCore/Stack/PasteStackModel.h"

#include <algorithm>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {
namespace {

constexpr std::size_t kMaxUndoDepth = 25;

// Picks the first form the clip has: a link's URL, plain text, file paths, then the title. A link
// without a URL falls through to the later forms.
std::string textOf(const ClipItem& clip) {
    if (clip.kind == ClipKind::link && clip.urlString) return *clip.urlString;
    if (!clip.plainText.empty()) return clip.plainText;
    if (!clip.filePaths.empty()) return clip.filePathLines();
    return clip.displayTitle();
}

}  // namespace

PasteStackModel::PasteStackModel(std::vector<Uuid> itemIDs, bool isOpen, bool insertAtBottom, bool plainTextOnly)
    : itemIDs_(std::move(itemIDs)), isOpen_(isOpen), insertAtBottom_(insertAtBottom), plainTextOnly_(plainTextOnly) {}

std::optional<Uuid> PasteStackModel::firstID() const {
    return isEmpty() ? std::nullopt : std::optional(itemIDs_.front());
}

void PasteStackModel::push(Uuid id) {
    pushBatch({id});
}

void PasteStackModel::pushBatch(const std::vector<Uuid>& ids) {
    // Comes before the empty check, so an empty batch still opens the stack but leaves no undo
    // step.
    isOpen_ = true;
    if (ids.empty()) return;
    recordSnapshot();
    itemIDs_.insert(insertAtBottom_ ? itemIDs_.end() : itemIDs_.begin(), ids.begin(), ids.end());
}

std::optional<Uuid> PasteStackModel::popNext() {
    const std::optional<Uuid> next = firstID();
    // The id came from the front, so removing its first occurrence takes exactly that entry, even
    // when the id is queued again further back.
    if (next) remove(*next);
    return next;
}

void PasteStackModel::remove(Uuid id) {
    const auto found = std::ranges::find(itemIDs_, id);
    if (found == itemIDs_.end()) return;
    recordSnapshot();
    itemIDs_.erase(found);
    closeWhenEmpty();
}

void PasteStackModel::move(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= count() || to > count()) return;
    recordSnapshot();
    const Uuid moved = itemIDs_[from];
    itemIDs_.erase(itemIDs_.begin() + from);
    // Erasing shifts the later entries down by one, hence `to - 1` for a move towards the end.
    // With A, B, C, `move(0, 3)` leaves B, C and inserts A at 2, giving B, C, A.
    itemIDs_.insert(itemIDs_.begin() + (to > from ? to - 1 : to), moved);
}

void PasteStackModel::reverseOrder() {
    recordSnapshot();
    std::ranges::reverse(itemIDs_);
    // New entries keep arriving next to the same neighbour: if they went in front of the first
    // entry, that entry is now the last and they go behind it.
    insertAtBottom_ = !insertAtBottom_;
}

void PasteStackModel::undo() {
    if (!canUndo()) return;
    itemIDs_ = std::move(undoHistory_.back().itemIDs);
    insertAtBottom_ = undoHistory_.back().insertAtBottom;
    undoHistory_.pop_back();
    // Snapshots do not hold the open state, so restored entries reopen a closed stack, while an
    // empty result leaves the state as it is.
    if (!isEmpty()) isOpen_ = true;
}

void PasteStackModel::closeAndClear() {
    if (!isEmpty()) recordSnapshot();
    itemIDs_.clear();
    isOpen_ = false;
}

void PasteStackModel::pruneMissing(const ClipLookup& lookup) {
    // Closes only if something was dropped, so a stack opened while empty stays open.
    if (std::erase_if(itemIDs_, [&](Uuid id) { return lookup(id) == nullptr; }) > 0) closeWhenEmpty();
}

std::optional<std::string> PasteStackModel::popAllJoinedText(const ClipLookup& lookup) {
    std::vector<std::string> texts;
    for (const Uuid id : itemIDs_) {
        if (const ClipItem* clip = lookup(id)) texts.push_back(textOf(*clip));
    }
    // The texts are gathered before clearing, because this return must leave the stack untouched.
    // If at least one clip is found, the ids without a clip are cleared along with the rest.
    if (texts.empty()) return std::nullopt;
    closeAndClear();
    return text::joined(texts, "\n");
}

// Must run before the change it protects. At 25 snapshots the oldest makes room for the new one.
void PasteStackModel::recordSnapshot() {
    if (undoHistory_.size() >= kMaxUndoDepth) undoHistory_.erase(undoHistory_.begin());
    undoHistory_.push_back({itemIDs_, insertAtBottom_});
}

void PasteStackModel::closeWhenEmpty() {
    if (isEmpty()) isOpen_ = false;
}

}  // namespace quellio
