#include "TovrelUI/Strip/StripAccessibilityElement.h"

#include <QAccessibleObject>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/BurstTileNSView.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"
#include "TovrelUI/Strip/StripAccessibilityBridge.h"

namespace quellio {
namespace {

constexpr char kPasteAction[] = "Paste";
constexpr char kCopyAction[] = "Copy";
constexpr char kPreviewAction[] = "Preview";
constexpr char kPinAction[] = "Pin to…";

}  // namespace

/// Qt destroys it with its element.
class StripAccessibilityElement::Interface final : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit Interface(StripAccessibilityElement& element)
        : QAccessibleObject(&element), element_(element), strip_(element.strip_), model_(element.model_) {}

    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&strip_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        const std::optional<std::size_t> index = entryIndex();
        if (!index) return {};
        const StavelStripEntry& entry = (*strip_.snapshot()->entries)[*index];
        if (kind == QAccessible::Name) {
            return entry.burst() ? BurstTileNSView::accessibilityLabel(*entry.burst(), entry.isExpanded())
                                 : ClipCardNSView::accessibilityLabel(*entry.item());
        }
        // AT-SPI gives a button no value, so the details are its description as well.
        const bool asksForDetails = kind == QAccessible::Value || kind == QAccessible::Description;
        if (!asksForDetails || entry.burst()) return {};
        return ClipCardNSView::accessibilityValue(strip_.cardConfiguration(*index));
    }

    QRect rect() const override {
        const std::optional<std::size_t> index = entryIndex();
        return index ? strip_.entryFrame(*index).toRect().translated(strip_.mapToGlobal(QPoint())) : QRect();
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        const std::optional<std::size_t> index = entryIndex();
        state.invisible = !index;
        if (!index) return state;
        state.offscreen = !strip_.entryFrame(*index).intersects(strip_.rect());
        if (element_.isBurst_) return state;
        state.selectable = true;
        state.selected = strip_.snapshot()->selectedItemIDs.contains(element_.id_);
        state.focusable = true;
        state.focused = strip_.accessibilityBridge().focusedResultsElement() == this;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (element_.isBurst_) return {pressAction()};
        return {pressAction(), kPasteAction, kCopyAction, kPreviewAction, kPinAction};
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& name) override {
        if (!element_.isBurst_) {
            performClipAction(name);
        } else if (const auto index = entryIndex(); index && name == pressAction()) {
            const StavelStripEntry entry = (*strip_.snapshot()->entries)[*index];
            strip_.toggleBurstFromInteraction(*entry.burst(), entry.isExpanded());
        }
        model_.flushChanges();  // the screen reader asks for the result at once
    }

private:
    /// Qt still asks about an element while it is being destroyed.
    std::optional<std::size_t> entryIndex() const { return object() ? element_.entryIndex() : std::nullopt; }

    void performClipAction(const QString& name) {
        const ClipRef clip = model_.itemByID(element_.id_);
        if (!clip) return;
        if (name == pressAction()) {
            model_.selectSingle(clip->id);
        } else if (name == kPasteAction) {
            model_.pasteItem(clip->id, false);
        } else if (name == kCopyAction) {
            model_.copyItem(clip->id);
        } else if (name == kPreviewAction) {
            model_.openLoupe(clip);
        } else if (name == kPinAction) {
            model_.selectSingle(clip->id);
            strip_.presentPinPickerForSelection();
        }
    }

    StripAccessibilityElement& element_;
    StavelCardStripNSView& strip_;
    AppModel& model_;
};

StripAccessibilityElement::StripAccessibilityElement(const StavelStripEntry& entry, StavelCardStripNSView& strip,
                                                     AppModel& model)
    : id_(entry.burst() ? entry.burst()->id : entry.item()->id), isBurst_(entry.burst()), strip_(strip), model_(model) {
    // Assistive technology reads the object's name as the element's identifier.
    setObjectName((isBurst_ ? "clip-burst-" : "clip-card-") + toQt(id_.string()));
}

std::optional<std::size_t> StripAccessibilityElement::entryIndex() const {
    return isBurst_ ? strip_.entryIndex().indexOfBurst(id_) : strip_.entryIndex().indexOfItem(id_);
}

QAccessibleInterface* StripAccessibilityElement::makeInterface() {
    return new Interface(*this);
}

}  // namespace quellio
