#pragma once

#include <memory>

#include <QPoint>

#include "TovrelCore/Clips/ClipItem.h"

class QMenu;
class QWidget;

namespace quellio {

class AppModel;

/// Builds the menus of a card. Building or showing one changes nothing; its entries call the model, which must outlive
/// the menu. Main thread only.
namespace StavelCardMenuBuilder {

std::unique_ptr<QMenu> buildContextMenu(const ClipRef& clip, AppModel& model);

/// Offers the pinboards at a point of `view`; when there are none, opens the editor for a new one.
void presentPinPicker(const ClipRef& clip, QPoint point, QWidget& view, AppModel& model);

/// Offers the pinboards, for this clip alone, below the hover bar's pin button.
void presentFooterPinMenu(const ClipRef& clip, QWidget& button, AppModel& model);

/// Shows a menu without waiting for it. It is deleted when it closes, or with `owner`.
void popUp(std::unique_ptr<QMenu> menu, QPoint screenPoint, QWidget& owner);

}  // namespace StavelCardMenuBuilder
}  // namespace quellio
