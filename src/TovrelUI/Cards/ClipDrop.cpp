/*
 * Packs dragged clips and pinboards into mime data and reads a drop back into a payload. Clips
 * carry their identifiers under a type of their own; a pinboard is plain text, a prefix followed
 * by its identifier. On a drop, receive checks the type, decodes the data and posts the payload to
 * the main thread.
 */
#include "TovrelUI/Cards/ClipDrop.h"

#include <QMimeData>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Pasteboard/PasteboardMimeData.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/ClipPasteboardWriter.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio::ClipDrop {
namespace {

constexpr std::string_view kPinboardPrefix = "pinboard:";

std::optional<Payload> payloadOf(Payload::Kind kind, std::string_view idText) {
    // Text that is not an identifier gives no payload at all, rather than one with an empty
    // identifier.
    const std::optional<Uuid> id = Uuid::parse(idText);
    return id ? std::optional(Payload{kind, *id}) : std::nullopt;
}

}  // namespace

std::unique_ptr<QMimeData> dragProvider(std::span<const ClipRef> clips, AppModel& model) {
    return makeMimeData(ClipPasteboardWriter::pasteboardItems(clips, false, ClipPasteboardWriter::Route::drag,
                                                              model.store(), model.directPaste().fileExporter()));
}

std::unique_ptr<QMimeData> dragProvider(const ClipRef& clip, AppModel& model) {
    return dragProvider(std::span(&clip, 1), model);
}

std::unique_ptr<QMimeData> pinboardDragProvider(Uuid pinboardID) {
    auto data = std::make_unique<QMimeData>();
    data->setText(toQt(text::concat(kPinboardPrefix, pinboardID.string())));
    return data;
}

bool carriesClip(const QMimeData& data) {
    return data.hasFormat(ClipPasteboardWriter::kClipIDType);
}

bool accepts(const QMimeData& data) {
    // Not hasText(), which also holds for a list of files.
    return carriesClip(data) || data.hasFormat("text/plain");
}

std::optional<Payload> decode(const QMimeData& data) {
    // The clip type settles the matter: if its first line does not parse, the plain text is not
    // tried.
    if (carriesClip(data)) {
        const std::string ids = data.data(ClipPasteboardWriter::kClipIDType).toStdString();
        const std::string_view lines = text::trimmed(ids);
        // Without a line break find returns npos and substr keeps the whole text. The views point
        // into `ids`, which must outlive the parsing.
        return payloadOf(Payload::Kind::clip, lines.substr(0, lines.find('\n')));
    }
    const std::string plain = fromQt(data.text());
    if (!plain.starts_with(kPinboardPrefix)) return std::nullopt;
    return payloadOf(Payload::Kind::pinboard, std::string_view(plain).substr(kPinboardPrefix.size()));
}

bool receive(const QMimeData& data, std::function<void(Payload)> perform) {
    if (!accepts(data)) return false;
    if (const std::optional<Payload> payload = decode(data)) {
        // The payload is captured by value, so nothing in the task refers to `data`, which may be
        // gone by the time it runs.
        postToMainThread([payload = *payload, perform = std::move(perform)] { perform(payload); });
    }
    // Plain text that names no pinboard also gets here: the answer is true, though `perform` is
    // not called.
    return true;
}

}  // namespace quellio::ClipDrop
