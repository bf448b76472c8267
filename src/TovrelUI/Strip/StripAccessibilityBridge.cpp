#include "TovrelUI/Strip/StripAccessibilityBridge.h"

#include <QAccessibleWidget>
#include <QApplication>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"
#include "TovrelUI/Strip/StripAccessibilityElement.h"

namespace quellio {
namespace {

/// Elements of deleted clips are only looked for once there are this many more elements than clips.
constexpr std::size_t kElementCacheSlack = 64;

class AccessibleStrip final : public QAccessibleWidget {
public:
    explicit AccessibleStrip(StavelCardStripNSView* strip) : QAccessibleWidget(strip, QAccessible::List) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? "Clipboard items" : QString();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiSelectable = true;
        return state;
    }

    int childCount() const override {
        return strip() && strip()->snapshot() ? static_cast<int>(strip()->snapshot()->entries->size()) : 0;
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return strip()->accessibilityBridge().element(static_cast<std::size_t>(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* element = child ? dynamic_cast<const StripAccessibilityElement*>(child->object()) : nullptr;
        const std::optional<std::size_t> index = element ? element->entryIndex() : std::nullopt;
        return index ? static_cast<int>(*index) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const auto index = strip() ? strip()->entryIndexAt(strip()->mapFromGlobal(QPointF(x, y))) : std::nullopt;
        return index ? child(static_cast<int>(*index)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        return strip() ? strip()->accessibilityBridge().focusedResultsElement() : nullptr;
    }

private:
    /// Null while the strip is being destroyed.
    StavelCardStripNSView* strip() const { return dynamic_cast<StavelCardStripNSView*>(object()); }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    if (auto* strip = dynamic_cast<StavelCardStripNSView*>(object)) return new AccessibleStrip(strip);
    if (auto* element = dynamic_cast<StripAccessibilityElement*>(object)) return element->makeInterface();
    return nullptr;
}

void post(QObject* object, QAccessible::Event kind) {
    QAccessibleEvent event(object, kind);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

StripAccessibilityBridge::StripAccessibilityBridge(StavelCardStripNSView& strip, AppModel& model)
    : strip_(strip), model_(model) {
    QAccessible::installFactory(makeInterface);
    // Queued, to have the last word after Qt has announced the widget that stands for the cards.
    connect(
        qApp, &QApplication::focusChanged, this, [this] { announceFocus(); }, Qt::QueuedConnection);
}

StripAccessibilityBridge::~StripAccessibilityBridge() = default;

QAccessibleInterface* StripAccessibilityBridge::element(std::size_t entryIndex) {
    const StavelStripEntry& entry = (*strip_.snapshot()->entries)[entryIndex];
    auto& element = entry.burst() ? burstElements_[entry.burst()->id] : itemElements_[entry.item()->id];
    if (!element) element = std::make_unique<StripAccessibilityElement>(entry, strip_, model_);
    return QAccessible::queryAccessibleInterface(element.get());
}

QAccessibleInterface* StripAccessibilityBridge::focusedResultsElement() {
    const bool hasFocus = !model_.isSearchFocused() && StavelCardStripNSView::resultsOwnKeyboardFocus(*strip_.window());
    const std::optional<std::size_t> index = strip_.primaryEntryIndex();
    return hasFocus && index ? element(*index) : nullptr;
}

void StripAccessibilityBridge::entriesDidChange() {
    std::erase_if(burstElements_, [](const auto& each) { return !each.second->entryIndex(); });
    if (itemElements_.size() > model_.items()->size() + kElementCacheSlack) {
        std::erase_if(itemElements_, [this](const auto& each) { return !model_.itemByID(each.first); });
    }
    if (QAccessible::isActive()) post(&strip_, QAccessible::ObjectReorder);
}

void StripAccessibilityBridge::selectionDidChange() {
    if (QAccessible::isActive()) post(&strip_, QAccessible::SelectionWithin);
    announceFocus();
}

void StripAccessibilityBridge::announceFocus() {
    if (!QAccessible::isActive() || !strip_.isActiveWindow()) return;
    if (QAccessibleInterface* element = focusedResultsElement()) post(element->object(), QAccessible::Focus);
}

}  // namespace quellio
