// What the register's two forms share: dates as the data file writes them, and the region box.
#pragma once

#include "vcl/sysutils.h"

#include <string>

namespace vcl {
class TComboBox;
} // namespace vcl

namespace customers {

// "2027-01-02" for the date part of AWhen, and back (EConvertError for a text that is no date).
[[nodiscard]] std::string IsoDate(vcl::TDateTime AWhen);
[[nodiscard]] vcl::TDateTime DateOfIso(const std::string& AText);

// The region chosen in ABox ("" for none), and the choice of ARegion (none when it is not listed).
[[nodiscard]] std::string RegionOf(const vcl::TComboBox* ABox);
void ShowRegion(vcl::TComboBox* ABox, const std::string& ARegion);

} // namespace customers
