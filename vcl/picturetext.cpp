/*
 * Turns the text form of pictures into 32-bit ARGB pixels. ParsePictureText walks the lines with a
 * single index through a header, its palette and its rows, then on to the next header; each stage
 * leaves the index at the first line it did not take. A palette serves its own picture only.
 * Broken input ends in Fault, which throws, so a caller gets all the pictures or none.
 * SplitPictureText makes the list of lines from a single string and is called before the parser.
 */
#include "vcl/picturetext_p.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vcl::detail {

namespace {

bool IsBlank(std::string_view S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

std::string_view TrimRight(std::string_view S) {
    while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
        S.remove_suffix(1);
    return S;
}

// Rows hold no spaces, so "picture" followed by a space or nothing cannot be a row.
bool IsHeader(std::string_view S) {
    S = TrimRight(S);
    return S == "picture" || S.starts_with("picture ");
}

// Keeps palette keys within 0x21 to 0x7E, so they fit the parser's table of 128 entries. Bytes
// above 0x7F fail whether char is signed or not.
bool IsPaletteChar(char C) {
    return C > ' ' && C <= '~';
}

// "none" is 0, fully transparent, while a "#RRGGBB" colour gets full alpha: "#FF8000" becomes
// 0xFFFF8000, and black stays distinct from "none".
std::optional<std::uint32_t> ParseColour(std::string_view S) {
    if (S == "none")
        return 0u;
    if (S.size() != 7 || S[0] != '#')
        return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : S.substr(1)) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    return 0xFF000000u | rgb;
}

// Lines count from 0 in the code and in the exception's own line value, but from 1 in the message.
[[noreturn]] void Fault(std::string_view AWhat, std::size_t ALine, const std::string& AReason) {
    throw ETextLineError(Format("%s line %d: %s", AWhat, static_cast<int>(ALine + 1), AReason),
                         static_cast<int>(ALine));
}

} // namespace

std::vector<TPictureData> ParsePictureText(const std::vector<std::string>& ALines, int AWidth, int AHeight,
                                           std::string_view AWhat) {
    const auto fault = [AWhat](std::size_t ALine, const std::string& AReason) {
        Fault(AWhat, ALine, AReason);
    };
    std::vector<TPictureData> pictures;
    std::size_t i = 0;
    const std::size_t n = ALines.size();
    while (i < n) {
        const std::string_view header = TrimRight(ALines[i]);
        if (header.empty()) {
            ++i;
            continue;
        }
        if (!IsHeader(header))
            fault(i, "a picture begins with a line \"picture [name]\"");
        const std::size_t headerLine = i++;
        TPictureData picture;
        picture.Line = headerLine;
        // "picture " is 8 characters long, so "picture open" is named "open"; a bare "picture"
        // keeps an empty name.
        if (header.size() > 8)
            picture.Name = std::string(header.substr(8));

        // The optional tells a character that was never given from one given as "none", whose
        // colour is 0.
        std::array<std::optional<std::uint32_t>, 128> palette{};
        // The palette ends at the first line of another shape. A blank line ends it too, and then
        // the row loop finds no row and the picture is refused, so rows must follow the palette
        // directly.
        while (i < n) {
            const std::string_view line = TrimRight(ALines[i]);
            if (line.size() < 4 || line.substr(1, 3) != " = ")
                break;
            if (!IsPaletteChar(line[0]))
                fault(i, "a palette character is printable and not a space");
            const auto key = static_cast<unsigned char>(line[0]);
            if (palette[key])
                fault(i, Format("palette character '%s' is given twice", line.substr(0, 1)));
            const auto colour = ParseColour(line.substr(4));
            if (!colour)
                fault(i, R"(a palette colour is "none" or "#RRGGBB")");
            palette[key] = colour;
            ++i;
        }

        // A picture of its own size ends where its rows do.
        const bool sized = AWidth > 0 && AHeight > 0;
        const auto isRow = [&](std::size_t ALine) {
            return ALine < n && !IsBlank(ALines[ALine]) && !IsHeader(ALines[ALine]);
        };
        int width = AWidth;
        int rows = 0;
        // A given size demands exactly AHeight rows; otherwise rows run until a blank line, a
        // header or the end of the text.
        while (sized ? rows < AHeight : isRow(i)) {
            // When the text has run out there is no line i to blame, so the header's line is
            // reported.
            if (!isRow(i))
                fault(i < n ? i : headerLine, Format("the picture has %d rows, %d expected", rows, AHeight));
            const std::string_view line = TrimRight(ALines[i]);
            if (!sized && rows == 0)
                width = static_cast<int>(line.size());
            if (static_cast<int>(line.size()) != width)
                fault(i,
                      Format("a row has %d characters, %d expected", static_cast<int>(line.size()), width));
            for (char c : line) {
                // Where char is signed, a byte above 127 would be a negative index; as unsigned it
                // fails the size test, which must come before the lookup.
                const auto key = static_cast<unsigned char>(c);
                if (key >= palette.size() || !palette[key])
                    fault(i, Format("'%s' is not in the picture's palette", std::string(1, c)));
                picture.Pixels.push_back(*palette[key]);
            }
            ++rows;
            ++i;
        }
        if (rows == 0)
            fault(headerLine, "the picture has no rows");
        // Without this test a surplus row would be taken for the next picture's header and
        // reported as a bad one.
        if (sized && isRow(i))
            fault(i, Format("the picture has more than %d rows", AHeight));
        picture.Width = width;
        picture.Height = rows;
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::vector<std::string> SplitPictureText(std::string_view AText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With "<=" a text that ends in a newline yields a last empty line, and an empty text yields
    // one: "a\n" becomes "a" and "".
    while (start <= AText.size()) {
        const std::size_t end = AText.find('\n', start);
        std::string_view line =
            AText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace vcl::detail
