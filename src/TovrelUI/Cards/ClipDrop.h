#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "TovrelCore/Clips/ClipItem.h"

class QMimeData;

namespace quellio {

class AppModel;

/// What travels when clips and pinboards are dragged, and how a drop is read. Main thread only.
namespace ClipDrop {

struct Payload {
    enum class Kind { clip, pinboard };

    Kind kind = Kind::clip;
    Uuid id;

    bool operator==(const Payload&) const = default;
};

/// The clips in every form that other applications take, with all their files, and their identifiers for our own views.
std::unique_ptr<QMimeData> dragProvider(std::span<const ClipRef> clips, AppModel& model);
std::unique_ptr<QMimeData> dragProvider(const ClipRef& clip, AppModel& model);
/// A pinboard's tab.
std::unique_ptr<QMimeData> pinboardDragProvider(Uuid pinboardID);

bool carriesClip(const QMimeData& data);
/// Whether the drop is of a type that may hold a payload. Its data is not read.
bool accepts(const QMimeData& data);
/// A clip wins over a pinboard; of several clips, the first.
std::optional<Payload> decode(const QMimeData& data);

/// Returns `accepts(data)`. If there is a payload, `perform` gets it from the event loop, after the drop has ended.
bool receive(const QMimeData& data, std::function<void(Payload)> perform);

}  // namespace ClipDrop
}  // namespace quellio
