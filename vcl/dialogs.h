// Message boxes.
#pragma once

#include "vcl/forms.h"

#include <cstdint>
#include <string>

namespace vcl {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
VCL_ENUM(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")

enum TMsgDlgBtn : std::uint8_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
VCL_ENUM(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll",
         "mbNoToAll", "mbYesToAll", "mbHelp")
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows AText (UTF-8) in a modal box with the given buttons (Korean texts) and returns the modal
// result of the button pressed (mrOk, mrCancel, ...). Closing the box, or a quit request taken
// while it is open, gives mrCancel. The other windows are disabled meanwhile.
int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons, int AHelpContext = 0);
// A box with the application's title and one "확인" button.
void ShowMessage(const std::string& AText);

} // namespace vcl
