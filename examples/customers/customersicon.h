// The program's window icon, compiled in from icons/ (see CMakeLists.txt).
#pragma once

#include <span>
#include <vector>

namespace customers {

// PNG pictures of 16, 32, 48 and 128 pixels; they live as long as the program.
std::vector<std::span<const unsigned char>> IconPictures();

} // namespace customers
