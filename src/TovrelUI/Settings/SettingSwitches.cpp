/*
 * Ties switches to boolean members of the settings through member pointers: a toggle writes its
 * flag to the model, and `show` copies the flags back to the controls. Both directions rely on the
 * pairs that `bind` records.
 */
#include "TovrelUI/Settings/SettingSwitches.h"

#include <algorithm>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {

Switch* SettingSwitches::add(SettingsSection& section, const QString& title, Flag flag, const QString& help) {
    Switch* control = bind(title, flag);
    QWidget* row = section.addLabelledRow(title, control);
    if (!help.isEmpty()) {
        setPlainToolTip(*row, help);
        control->setAccessibleDescription(help);
    }
    return control;
}

Switch* SettingSwitches::bind(const QString& name, Flag flag, ControlSize size) {
    auto* control = new Switch(name, size);
    // Captures `this`, so this object has to outlive the toggling of its switches.
    control->onToggle = [this, flag](bool isOn) {
        model_.updateSettings([&](TovrelSettings& settings) { settings.*flag = isOn; });
    };
    switches_.push_back({control, flag});
    return control;
}

void SettingSwitches::show(const TovrelSettings& settings) const {
    for (const auto& [control, flag] : switches_) control->setChecked(settings.*flag);
}

Switch& SettingSwitches::operator[](Flag flag) const {
    // The flag must have been bound before, since the result of the search is dereferenced
    // directly.
    return *std::ranges::find(switches_, flag, &Bound::flag)->control;
}

}  // namespace quellio
