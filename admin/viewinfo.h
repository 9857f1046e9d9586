// One registered view (work form).
#pragma once

#include "vcl/system.h"

#include <cstdint>
#include <string>

namespace appshell {

// How a view is presented. Held in 32 bits; values other than these are stored as given and open
// nothing.
enum TViewKind : std::int32_t { vkNormal = 0, vkModal = 1 };

class TViewInfo : public vcl::TObject {
    VCL_CLASS(TViewInfo, vcl::TObject)
public:
    // Stores every argument unchanged; validates nothing.
    TViewInfo(std::string AFormClassName, std::string ACaption, std::int32_t AMenuIndex, TViewKind AViewKind,
              std::int32_t AImageIndex);

    std::string Caption;
    std::string FormClassName;
    std::int32_t ImageIndex;
    TViewKind ViewKind;
    std::int32_t MenuIndex;
};

} // namespace appshell
