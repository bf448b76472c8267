#pragma once

#include "TovrelPlatform/Pasteboard/Pasteboard.h"

namespace quellio {

/// A private pasteboard for tests and benchmarks. It offers the same types as the desktop's and may be read on any
/// thread, but never fires `changed`: its users poll.
class MemoryPasteboard final : public Pasteboard {
public:
    MemoryPasteboard();

    int changeCount() const override { return contents_->changeCount(); }
    std::shared_ptr<const PasteboardContents> contents() const override { return contents_; }
    std::optional<int> write(const std::vector<PasteboardItem>& items) override;
    std::optional<int> writeOverEmpty(int emptyChangeCount, const std::vector<PasteboardItem>& items) override;
    bool mirrorToPrimarySelection() override { return !refusesWrites; }

    /// Sets the contents without raising the count, like a writer that announces its change before it is ready.
    void fill(const std::vector<PasteboardItem>& items);

    /// The plain text, if there is any.
    std::optional<std::string> string() const;

    bool refusesWrites = false;

private:
    std::shared_ptr<const PasteboardContents> contents_;
};

}  // namespace quellio
