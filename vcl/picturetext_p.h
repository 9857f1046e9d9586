// Private: the text form of pictures (see imglist.h), read for image lists, images and glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::detail {

// One picture read from its text: Width by Height pixels, row after row, each 0xAARRGGBB (alpha 0
// transparent, 0xFF opaque), the name its header gives (for readers only; may be empty) and the
// line of its header (from 0).
struct TPictureData {
    std::size_t Line = 0;
    int Width = 0;
    int Height = 0;
    std::string Name;
    std::vector<std::uint32_t> Pixels;
};

// Reads every picture written in ALines. With AWidth and AHeight above 0 each picture must have
// that size; with 0 a picture takes the size of its rows (the first row's length, as many rows as
// follow its palette). A fault raises ETextLineError "<AWhat> line <n>: <reason>", n counted
// from 1, with the line counted from 0.
std::vector<TPictureData> ParsePictureText(const std::vector<std::string>& ALines, int AWidth, int AHeight,
                                           std::string_view AWhat);

// The lines of AText, separated by '\n' (a '\r' before it is dropped).
std::vector<std::string> SplitPictureText(std::string_view AText);

} // namespace vcl::detail
