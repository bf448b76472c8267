#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/Pasteboard/PasteboardContents.h"
#include "TovrelPlatform/Pasteboard/PasteboardItem.h"

namespace quellio {

/// A clipboard. Lives on the main thread, and never makes it wait for another application.
class Pasteboard {
public:
    /// The desktop's clipboard. Throws `std::runtime_error` when the display cannot be reached.
    static std::unique_ptr<Pasteboard> openGeneral();

    virtual ~Pasteboard() = default;

    /// Rises by one with every change, our own writes included.
    virtual int changeCount() const = 0;

    /// The latest change, or null while its owner has yet to list its types.
    virtual std::shared_ptr<const PasteboardContents> contents() const = 0;

    /// Replaces the contents (there is no separate clearing step). Returns the change count of this write, or nothing
    /// when the clipboard could not be taken.
    virtual std::optional<int> write(const std::vector<PasteboardItem>& items) = 0;
    /// The same, but only while the pasteboard still stands empty at the change of `emptyChangeCount`: any copy made
    /// since then wins over this write.
    virtual std::optional<int> writeOverEmpty(int emptyChangeCount, const std::vector<PasteboardItem>& items) = 0;

    /// Offers our last write as the primary selection too, which is all that some terminals can paste.
    virtual bool mirrorToPrimarySelection() = 0;

    /// Keeps other applications' copies once they quit, for as long as no other program on the desktop does so. Only
    /// the one running program asks for this; until then, and without it, no copy is ever handed over.
    virtual void manageClipboard() {}

    /// Answers a `handOverRequested` once the change of that count has been read as far as it is kept, or turned down.
    virtual void finishHandOver(int /*changeCount*/, bool /*isKept*/) {}

    /// Fires from the event loop, never inside `write`, when `contents` has something new.
    Signal<> changed;
    /// The owner of the change of this count is about to quit, and waits for its copy to be kept until
    /// `finishHandOver`, or a while.
    Signal<int> handOverRequested;
};

}  // namespace quellio
