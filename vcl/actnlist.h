// Actions and action lists. (Being built out: this first cut pins the names that forms rely on.)
#pragma once

#include "vcl/classes.h"
#include "vcl/menus.h"

namespace vcl {

class TCustomActionList : public TComponent {
    VCL_CLASS(TCustomActionList, TComponent)
public:
    explicit TCustomActionList(TComponent* AOwner);
    // Executes the enabled action in this list with that shortcut; true when one was found.
    virtual bool IsShortCut(TShortCut AShortCut);
};

class TActionList : public TCustomActionList {
    VCL_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* AOwner);
};

}  // namespace vcl
