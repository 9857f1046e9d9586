// Colours, fonts, pictures and the small geometry types that controls use.
#pragma once

#include "vcl/classes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
VCL_ENUM(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
         "bsCross", "bsDiagCross")

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
VCL_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")

// What a canvas fills areas with.
class TBrush : public TPersistent {
    VCL_CLASS(TBrush, TPersistent)
public:
    TBrush() = default;
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor AColor) { FColor = AColor; }
    [[nodiscard]] TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle AStyle) { FStyle = AStyle; }
    void Assign(const TPersistent* ASource) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// What a canvas draws lines with.
class TPen : public TPersistent {
    VCL_CLASS(TPen, TPersistent)
public:
    TPen() = default;
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor AColor) { FColor = AColor; }
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int AWidth) { FWidth = AWidth < 1 ? 1 : AWidth; }
    [[nodiscard]] TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle AStyle) { FStyle = AStyle; }
    void Assign(const TPersistent* ASource) override;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
};

namespace detail {
struct TCanvasTarget; // canvas_p.h: the painter a canvas draws with while a control paints
} // namespace detail

// A surface to draw on with the platform's calls. A control's canvas draws only while the control
// paints (inside a drawing event such as a grid's OnDrawCell); at other times drawing does
// nothing, and the measures (TextWidth, TextHeight) still answer. Coordinates are the control's
// client coordinates; a rectangle's right and bottom edges are outside it.
class TCanvas : public TPersistent {
    VCL_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    // Owned by the canvas; changes apply to what is drawn next.
    [[nodiscard]] TBrush* Brush() const { return FBrush.get(); }
    [[nodiscard]] TPen* Pen() const { return FPen.get(); }
    [[nodiscard]] TFont* Font() const { return FFont.get(); }

    // Fills ARect with the brush (nothing with bsClear).
    void FillRect(const TRect& ARect);
    // A one-pixel frame inside ARect in the brush's colour.
    void FrameRect(const TRect& ARect);
    // A rectangle outlined with the pen and filled with the brush.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& ARect) { Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
    void Ellipse(int X1, int Y1, int X2, int Y2);
    // A line from the pen position to (X, Y), which becomes the pen position; the end point itself
    // is not drawn.
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    [[nodiscard]] TPoint PenPos() const { return FPenPos; }
    // Text (UTF-8) with its top-left corner at (X, Y), on the brush's colour unless the brush is
    // bsClear.
    void TextOut(int X, int Y, const std::string& AText);
    // The same, clipped to ARect, which is filled with the brush first.
    void TextRect(const TRect& ARect, int X, int Y, const std::string& AText);
    // The size of AText in the canvas's font, in pixels.
    [[nodiscard]] int TextWidth(const std::string& AText) const;
    [[nodiscard]] int TextHeight(const std::string& AText) const;
    // The canvas draws now.
    [[nodiscard]] bool Drawing() const { return FTarget != nullptr; }

private:
    friend struct detail::TCanvasTarget; // attaches and detaches the painter

    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    detail::TCanvasTarget* FTarget = nullptr;
};

// One picture in the layer's text form (see imglist.h) with the size of its rows: a header line,
// its palette, then its rows, all of one length. A text that breaks the rules, or holds more than
// one picture, is refused as a whole with ETextLineError naming the line ("Picture line 7: ..."),
// and the picture stays as it was. OnChange fires after every change.
class TPicture : public TPersistent {
    VCL_CLASS(TPicture, TPersistent)
public:
    // AWhat names the picture in messages: the property that holds it ("Picture", "Glyph").
    explicit TPicture(std::string AWhat = "Picture");

    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }
    [[nodiscard]] bool Empty() const { return FWidth == 0; }
    // The name its header gives ("picture logo" names it "logo"), for readers.
    [[nodiscard]] const std::string& Name() const { return FName; }
    // The text it was read from, one string a line; none for no picture.
    [[nodiscard]] const std::vector<std::string>& Lines() const { return FLines; }
    // Reads the picture of ALines; blank lines only (or none) leave no picture.
    void SetLines(std::vector<std::string> ALines);
    // The same for a text whose lines are separated by '\n'.
    void LoadFromText(std::string_view AText);
    void Clear() { SetLines({}); }
    // The colour of a pixel as 0xAARRGGBB (alpha 0 is transparent); 0 outside the picture.
    [[nodiscard]] std::uint32_t Pixel(int X, int Y) const;

    void Assign(const TPersistent* ASource) override;

    TNotifyEvent OnChange;

private:
    std::string FWhat;
    std::vector<std::string> FLines;
    std::string FName;
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
};

} // namespace vcl
