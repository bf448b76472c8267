#pragma once

namespace quellio {

class AppModel;

/// Whether the popover that creates or edits a pinboard is open.
bool isPinboardEditorPresented(const AppModel& model);
/// Whether that popover or any of the panel's sheets is open.
bool hasModalSheetPresented(const AppModel& model);
void dismissAllSheets(AppModel& model);

}  // namespace quellio
