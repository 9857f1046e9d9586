/*
 * Supplies one constant table of start-up and shut-down functions, shared by the program and its
 * form check.
 */
#include "app/modules.h"

#include "admin/zylAppAdmin.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "forms/fmSub2.h"
#include "forms/fmSub3.h"

#include <array>

namespace appshell {

namespace {
// A new row needs the size raised too; a larger size alone adds null rows, which RunProgram skips.
constexpr std::array<TModule, 6> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"fmSub", fmSub_Initialize, fmSub_Finalize},
    {"fmSub2", fmSub2_Initialize, fmSub2_Finalize},
    {"fmSub3", fmSub3_Initialize, fmSub3_Finalize},
}};
} // namespace

std::span<const TModule> ProgramModules() {
    // The table has static storage, so the span stays valid after the return.
    return Modules;
}

} // namespace appshell
