// Colours, fonts and the small geometry types that controls use.
#pragma once

#include "vcl/classes.h"

#include <cstdint>
#include <string>

namespace vcl {

// A position in whole units, the origin by default; equality compares both coordinates.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle with an exclusive right and bottom edge, the platform's way.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    // With the exclusive edge no 1 is added: Left 10 and Right 40 make 30. The result is negative
    // if the edges are swapped, as nothing puts them in order.
    [[nodiscard]] int Width() const { return Right - Left; }
    [[nodiscard]] int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Takes the four edges, where Bounds takes a corner and a size; both have four ints, so a mix-up
// compiles.
inline TRect Rect(int ALeft, int ATop, int ARight, int ABottom) {
    return TRect{ALeft, ATop, ARight, ABottom};
}
// Bounds(10, 20, 30, 40) has Right 40 and Bottom 60.
inline TRect Bounds(int ALeft, int ATop, int AWidth, int AHeight) {
    return TRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}

// A colour: 0x00BBGGRR for an explicit colour; a system colour is 0x80000000 or'ed with the
// index of the system colour, resolved against the current palette when drawn.
using TColor = std::int32_t;

// As a signed 32-bit value this is negative, and so are the system colours built on it. Test for
// one through the top byte, as PaletteRoleOf does.
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
// The numbering jumps from 20 to 23 here; 21 and 22 have no constant.
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

// The byte order is blue, green, red, the reverse of the usual #RRGGBB: 0x0000FF is red and
// 0xFF0000 is blue.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// Neither this nor clDefault is a colour to paint: their top bytes are neither 0 nor 0x80, and
// ToQColor turns both into an invalid QColor.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The identifiers a description may write for a colour ("clBtnFace") and for a font's character
// set ("DEFAULT_CHARSET").
const TIdentMap& ColorIdents();
const TIdentMap& CharsetIdents();

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset OEM_CHARSET = 255;

// The strings below follow the order of the enumerators, so a new style must be added at the same
// place in both.
enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VCL_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = TSet<TFontStyle>;

// Of the three only fpFixed changes the Qt font, which then gets the monospace style hint.
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
VCL_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

// A font description. Height < 0 is the character height in pixels (-11: 11 px), Height > 0 the
// cell height; Size is in points at the font's PixelsPerInch (96). OnChange fires on every change.
class TFont : public TPersistent {
    VCL_CLASS(TFont, TPersistent)
public:
    TFont();

    [[nodiscard]] const std::string& Name() const { return FName; }
    void SetName(const std::string& AName);
    [[nodiscard]] int Height() const { return FHeight; }
    void SetHeight(int AHeight);
    // Computed from Height on each call and rounded to whole points, so neighbouring heights can
    // share a size.
    [[nodiscard]] int Size() const;
    void SetSize(int ASize);
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor AColor);
    // Kept as an int though TFontCharset is a byte; no range is checked on the way in.
    [[nodiscard]] int Charset() const { return FCharset; }
    void SetCharset(int ACharset);
    [[nodiscard]] TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AStyle);
    [[nodiscard]] TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch APitch);
    [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
    // Leaves Height alone and raises no OnChange, yet the result of Size() moves with it: -11 is 8
    // points at 96 and 7 at 120. Set it before SetSize, which converts with the value in force.
    void SetPixelsPerInch(int APixelsPerInch) { FPixelsPerInch = APixelsPerInch; }

    // Takes over name, height, colour, character set, style and pitch; PixelsPerInch and OnChange
    // stay those of the target.
    void Assign(const TPersistent* ASource) override;
    [[nodiscard]] bool SameAs(const TFont& AOther) const;

    TNotifyEvent OnChange;

private:
    void Changed();

    std::string FName = "MS Sans Serif";
    // Reads as 8 points at the default 96 pixels per inch.
    int FHeight = -11;
    TColor FColor = clWindowText;
    int FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle;
    TFontPitch FPitch = fpDefault;
    // The divisor in Size() and a factor in SetSize().
    int FPixelsPerInch = 96;
};

} // namespace vcl
