// Private: the Qt side of menus, for forms.cpp.
#pragma once

#include "vcl/menus.h"

class QMenuBar;
class QKeyEvent;

namespace vcl::detail {

// The menu bar widget that shows AMenu (with whatever is merged into it). Created on first use and
// owned by AMenu; the form that shows it reparents it into its window.
QMenuBar* MenuBarOf(TMainMenu* AMenu);

// The shortcut of a key press, or 0 for a key that cannot be one.
TShortCut ShortCutFromKeyEvent(const QKeyEvent& AEvent);

}  // namespace vcl::detail
