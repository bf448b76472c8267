#pragma once

#include <vector>

#include <QString>

#include "TovrelCore/Settings/TovrelSettings.h"
#include "TovrelUI/Kit/Controls/PushButton.h"

namespace quellio {

class AppModel;
class SettingsSection;
class Switch;

/// The switches of a tab, each bound to one flag of the settings: a flip writes that flag, and showing the settings
/// writes nothing. Main thread only.
class SettingSwitches {
public:
    using Flag = bool TovrelSettings::*;

    explicit SettingSwitches(AppModel& model) : model_(model) {}

    /// A row of `section` with the title and the switch; `help` is its tooltip and its description.
    Switch* add(SettingsSection& section, const QString& title, Flag flag, const QString& help = {});
    /// A switch without a row, for a caller that lays it out itself; `name` is for assistive technology.
    Switch* bind(const QString& name, Flag flag, ControlSize size = ControlSize::regular);
    void show(const TovrelSettings& settings) const;
    Switch& operator[](Flag flag) const;

private:
    struct Bound {
        Switch* control;
        Flag flag;
    };

    AppModel& model_;
    std::vector<Bound> switches_;
};

}  // namespace quellio
