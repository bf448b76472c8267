#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Strip/CardDragTracker.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"
#include "TovrelUI/Strip/StavelCardStripRepresentable.h"

namespace quellio {

/// A strip on the screen, bound to a model. It is wide enough for three cards and most of a fourth.
class StripFixture : public testing::Test, public ModelFixture {
public:
    StripFixture() {
        strip.setWindowFlag(Qt::BypassWindowManagerHint);
        strip.setGeometry(20, 20, 1000, 270);
        strip.show();
        EXPECT_TRUE(waitUntil([&] { return strip.windowHandle()->isExposed(); }));
    }

    /// Clips named "0", "1" and so on, in strip order, with the first selected.
    std::vector<ClipRef> fill(int count) {
        std::vector<std::string> texts;
        for (int number = 0; number < count; ++number) texts.push_back(std::to_string(number));
        const std::vector<ClipRef> clips = captureAll(texts);
        model().selectFirst();
        drainEvents();
        return clips;
    }

    /// Folding is off in the model, so this shows the first clip as a card and the others as its folded burst.
    ClipBurst showAsBurst(const std::vector<ClipRef>& clips) {
        const ClipBurst burst(clips.front(), {clips.begin() + 1, clips.end()}, "Shots");
        StripSnapshot snapshot = *strip.snapshot();
        snapshot.entries = std::make_shared<const StripEntries>(
            std::vector{StavelStripEntry(burst.lead), StavelStripEntry::burstSummary(burst, false)});
        strip.apply(snapshot);
        return burst;
    }

    QPoint middleOf(std::size_t index) { return strip.entryFrame(index).center().toPoint(); }
    const ClipCardConfiguration& cardOf(const ClipRef& clip) { return *strip.cards().find(clip->id)->currentConfig(); }

    std::shared_ptr<CardDragTracker> tracker = std::make_shared<CardDragTracker>();
    StavelCardStripRepresentable binding{model(), {.dragTracker = tracker}};
    StavelCardStripNSView& strip = binding.view();
};

}  // namespace quellio
