#include "vcl/menus.h"

#include <QKeyEvent>
#include <QMenuBar>

#include "vcl/menus_p.h"

namespace vcl {

VCL_PUBLISH(TMenu) {}
VCL_PUBLISH(TMainMenu) {}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {}
bool TMenu::IsShortCut(TShortCut /*AShortCut*/) { return false; }
TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

namespace detail {
QMenuBar* MenuBarOf(TMainMenu* /*AMenu*/) { return nullptr; }
TShortCut ShortCutFromKeyEvent(const QKeyEvent& /*AEvent*/) { return 0; }
}  // namespace detail

}  // namespace vcl
