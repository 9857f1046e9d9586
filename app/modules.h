// The sample program's modules, in the order they are initialised.
#pragma once

#include "admin/program.h"

#include <span>

namespace appshell {

// Initialised first to last, finalised last to first. The administrator comes before every module
// that registers a view; the order of the view modules is the order of their commands.
std::span<const TModule> ProgramModules();

} // namespace appshell
