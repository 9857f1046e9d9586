// The program's built-in window icon, compiled in from the installed pictures (data/icons).
#pragma once

#include <span>
#include <vector>

namespace appshell {

// PNG files, smallest first; they live as long as the program.
std::vector<std::span<const unsigned char>> AppIconPictures();

} // namespace appshell
