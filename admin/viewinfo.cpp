/*
 * Fills the record of one view, moving in the strings it received by value.
 */
#include "admin/viewinfo.h"

#include "vcl/typinfo.h"

namespace appshell {

VCL_PUBLISH(TViewInfo) {}

// The initialisers follow the field order, Caption before FormClassName; the parameters take the
// class name first.
TViewInfo::TViewInfo(std::string AFormClassName, std::string ACaption, std::int32_t AMenuIndex,
                     TViewKind AViewKind, std::int32_t AImageIndex)
    : Caption(std::move(ACaption)), FormClassName(std::move(AFormClassName)), ImageIndex(AImageIndex),
      ViewKind(AViewKind), MenuIndex(AMenuIndex) {}

} // namespace appshell
