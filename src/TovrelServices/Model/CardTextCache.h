#pragma once

#include <memory>
#include <unordered_map>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"

namespace quellio {

/// The card texts of the clips that were on show lately. They are built on demand and only so many are kept: a snippet
/// for every clip of a long history would cost launch time and tens of megabytes.
class CardTextCache {
public:
    CardTextPresentation presentation(const ClipRef& clip);

private:
    struct Entry {
        /// Tells an edited clip from the one that the text was built for, without keeping a deleted one alive.
        std::weak_ptr<const ClipItem> clip;
        CardTextPresentation presentation;
    };

    std::unordered_map<Uuid, Entry> recent_;
    /// The previous generation; what is asked for again moves back to `recent_`.
    std::unordered_map<Uuid, Entry> older_;
};

}  // namespace quellio
