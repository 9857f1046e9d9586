// Main menus and menu items. (Being built out: this first cut pins the names that forms rely on.)
#pragma once

#include <cstdint>

#include "vcl/classes.h"

namespace vcl {

// A shortcut key: a key code (the platform's virtual key codes: 'A'..'Z', '0'..'9', VK_F1, ...)
// combined with the modifier bits below.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

class TMenuItem;

class TMenu : public TComponent {
    VCL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    // Looks for an enabled item with that shortcut and clicks it; true when one was found.
    virtual bool IsShortCut(TShortCut AShortCut);
};

class TMainMenu : public TMenu {
    VCL_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
};

}  // namespace vcl
