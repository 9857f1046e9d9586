#include "vcl/actnlist.h"

namespace vcl {

VCL_PUBLISH(TCustomActionList) {}
VCL_PUBLISH(TActionList) {}

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
bool TCustomActionList::IsShortCut(TShortCut /*AShortCut*/) { return false; }
TActionList::TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}

}  // namespace vcl
