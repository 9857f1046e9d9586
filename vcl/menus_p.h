// Private: the Qt side of menus, for forms_window.cpp, the tool bar and tests.
#pragma once

#include "vcl/menus.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vcl::detail {

// The menu bar widget that shows AMenu (with whatever is merged into it). Created on first use and
// owned by AMenu; the form that shows it reparents it into its window. When Qt deletes it with
// that window, the next call makes a new one.
QMenuBar* MenuBarOf(TMainMenu* AMenu);

// The QAction that shows AItem in menus and menu bars, created when first needed (with the peers
// of its sub-items). Owned by AItem.
QAction* ActionOf(TMenuItem* AItem);
// The pop-up of AItem's sub-items, or null while it has none. Owned by AItem.
QMenu* SubMenuOf(TMenuItem* AItem);

} // namespace vcl::detail
