/*
 * Converts the registration date and the region choice between the forms' controls and the text a
 * customer record holds.
 */
#include "customerforms.h"

#include "vcl/stdctrls.h"

#include <cstdio>

namespace customers {

using namespace vcl;

std::string IsoDate(TDateTime AWhen) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(AWhen, year, month, day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

TDateTime DateOfIso(const std::string& AText) {
    return StrToDate(AText);
}

std::string RegionOf(const TComboBox* ABox) {
    const int index = ABox->ItemIndex();
    // A negative index means that nothing is chosen.
    return index >= 0 ? ABox->Items()->Strings(index) : std::string();
}

void ShowRegion(TComboBox* ABox, const std::string& ARegion) {
    // An empty region clears the choice without searching the list.
    ABox->SetItemIndex(ARegion.empty() ? -1 : ABox->Items()->IndexOf(ARegion));
}

} // namespace customers
