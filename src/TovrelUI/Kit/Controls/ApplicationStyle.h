#pragma once

namespace quellio {

/// Gives what Qt draws itself (menus, tooltips, scroll bars, editors, file dialogs) the program's type and colours, and
/// from then on repaints every window when the appearance changes. Call it once the application object exists.
void installApplicationStyle();

}  // namespace quellio
