/*
 * Keeps a font description that reports its changes, name tables for colours and character sets,
 * and the step from both fonts and colours to Qt. The setters below store a new value and then
 * raise OnChange, while an equal value passes silently. Height is the stored measure; Size is
 * worked out from it with MulDiv. ToQFont and ToQColor build fresh Qt values on each call, and a
 * system colour goes through PaletteRoleOf to the palette in force at that moment.
 */
#include "vcl/graphics.h"

#include "vcl/graphics_p.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <cstdint>

namespace vcl {

namespace {
// The platform's MulDiv: A * B / C rounded half away from zero, in exact integer arithmetic.
int MulDiv(int A, int B, int C) {
    // A zero divisor yields -1 instead of a trap, so Size() answers 1 when PixelsPerInch is 0.
    if (C == 0)
        return -1;
    // The product of two ints fits in 64 bits, so nothing overflows before the division.
    const std::int64_t n = static_cast<std::int64_t>(A) * B;
    std::int64_t q = n / C;
    const std::int64_t r = n % C;
    // C++ division truncates and the remainder takes the sign of n, so the quotient moves one away
    // from zero when twice the remainder reaches the divisor. For 8 * 96 / 72 the quotient is 10
    // and the remainder 48; 96 >= 72 makes it 11.
    if (2 * (r < 0 ? -r : r) >= (C < 0 ? -static_cast<std::int64_t>(C) : C))
        q += (n < 0) == (C < 0) ? 1 : -1;
    return static_cast<int>(q);
}
} // namespace

const TIdentMap& ColorIdents() {
    // Built on the first call and kept for the life of the program, so references and pointers to
    // the map stay valid, such as the one the Color property is given.
    static const TIdentMap map{"TColor",
                               {{"clScrollBar", clScrollBar},
                                {"clBackground", clBackground},
                                {"clActiveCaption", clActiveCaption},
                                {"clInactiveCaption", clInactiveCaption},
                                {"clMenu", clMenu},
                                {"clWindow", clWindow},
                                {"clWindowFrame", clWindowFrame},
                                {"clMenuText", clMenuText},
                                {"clWindowText", clWindowText},
                                {"clCaptionText", clCaptionText},
                                {"clActiveBorder", clActiveBorder},
                                {"clInactiveBorder", clInactiveBorder},
                                {"clAppWorkSpace", clAppWorkSpace},
                                {"clHighlight", clHighlight},
                                {"clHighlightText", clHighlightText},
                                {"clBtnFace", clBtnFace},
                                {"clBtnShadow", clBtnShadow},
                                {"clGrayText", clGrayText},
                                {"clBtnText", clBtnText},
                                {"clInactiveCaptionText", clInactiveCaptionText},
                                {"clBtnHighlight", clBtnHighlight},
                                {"clInfoText", clInfoText},
                                {"clInfoBk", clInfoBk},
                                {"clBlack", clBlack},
                                {"clMaroon", clMaroon},
                                {"clGreen", clGreen},
                                {"clOlive", clOlive},
                                {"clNavy", clNavy},
                                {"clPurple", clPurple},
                                {"clTeal", clTeal},
                                {"clGray", clGray},
                                {"clSilver", clSilver},
                                {"clRed", clRed},
                                {"clLime", clLime},
                                {"clYellow", clYellow},
                                {"clBlue", clBlue},
                                {"clFuchsia", clFuchsia},
                                {"clAqua", clAqua},
                                {"clWhite", clWhite},
                                {"clNone", clNone},
                                {"clDefault", clDefault}}};
    return map;
}

const TIdentMap& CharsetIdents() {
    // Character sets without a constant in the header are given by number; a name added here must
    // map to the value that TFont::Charset stores.
    static const TIdentMap map{"TFontCharset",
                               {{"ANSI_CHARSET", ANSI_CHARSET},
                                {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                {"SYMBOL_CHARSET", SYMBOL_CHARSET},
                                {"MAC_CHARSET", 77},
                                {"SHIFTJIS_CHARSET", 128},
                                {"HANGEUL_CHARSET", HANGEUL_CHARSET},
                                {"JOHAB_CHARSET", 130},
                                {"GB2312_CHARSET", 134},
                                {"CHINESEBIG5_CHARSET", 136},
                                {"GREEK_CHARSET", 161},
                                {"TURKISH_CHARSET", 162},
                                {"VIETNAMESE_CHARSET", 163},
                                {"HEBREW_CHARSET", 177},
                                {"ARABIC_CHARSET", 178},
                                {"BALTIC_CHARSET", 186},
                                {"RUSSIAN_CHARSET", 204},
                                {"THAI_CHARSET", 222},
                                {"EASTEUROPE_CHARSET", 238},
                                {"OEM_CHARSET", OEM_CHARSET}}};
    return map;
}

VCL_PUBLISH(TFont) {
    p.Property("Name", &TFont::Name, &TFont::SetName);
    // Height and Size both end in FHeight, so when a description gives both, the one set last
    // decides.
    p.Property("Height", &TFont::Height, &TFont::SetHeight);
    p.Property("Size", &TFont::Size, &TFont::SetSize);
    p.Property("Color", &TFont::Color, &TFont::SetColor, &ColorIdents());
    p.Property("Charset", &TFont::Charset, &TFont::SetCharset, &CharsetIdents());
    p.Property("Style", &TFont::Style, &TFont::SetStyle);
    p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch);
}

TFont::TFont() = default;

// Runs after the field is stored, so a handler reads the new value from the font it is handed.
void TFont::Changed() {
    OnChange(this);
}

void TFont::SetName(const std::string& AName) {
    // An empty name is ignored, not stored, so the font keeps a family to ask for.
    if (AName == FName || AName.empty())
        return;
    FName = AName;
    Changed();
}

void TFont::SetHeight(int AHeight) {
    if (AHeight == FHeight)
        return;
    FHeight = AHeight;
    Changed();
}

int TFont::Size() const {
    // The minus makes the usual negative height a positive size: -11 at 96 pixels per inch gives
    // -8.25, rounded to -8, hence 8 points. A positive cell height comes out as a negative size.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int ASize) {
    // Rounding makes this no exact inverse of Size(): a height of -10 reads as 8 points, and
    // setting 8 points gives -11. OnChange comes from SetHeight, and only if the height differs.
    SetHeight(-MulDiv(ASize, FPixelsPerInch, 72));
}

void TFont::SetColor(TColor AColor) {
    if (AColor == FColor)
        return;
    FColor = AColor;
    Changed();
}

void TFont::SetCharset(int ACharset) {
    if (ACharset == FCharset)
        return;
    FCharset = ACharset;
    Changed();
}

void TFont::SetStyle(TFontStyles AStyle) {
    if (AStyle == FStyle)
        return;
    FStyle = AStyle;
    Changed();
}

void TFont::SetPitch(TFontPitch APitch) {
    if (APitch == FPitch)
        return;
    FPitch = APitch;
    Changed();
}

bool TFont::SameAs(const TFont& AOther) const {
    // PixelsPerInch is not compared, in step with Assign, which does not copy it. A field added to
    // the font belongs in both.
    return FName == AOther.FName && FHeight == AOther.FHeight && FColor == AOther.FColor &&
           FCharset == AOther.FCharset && FStyle == AOther.FStyle && FPitch == AOther.FPitch;
}

void TFont::Assign(const TPersistent* ASource) {
    const auto* other = dyn_cast<TFont>(ASource);
    if (other == nullptr) {
        // A source that is not a font is left to the base class to handle.
        TPersistent::Assign(ASource);
        return;
    }
    // Equal fonts, the font itself included, raise no OnChange.
    if (SameAs(*other))
        return;
    // The fields are copied directly and not through the setters, so a handler is told once and
    // sees the complete font, never a mix of old and new.
    FName = other->FName;
    FHeight = other->FHeight;
    FColor = other->FColor;
    FCharset = other->FCharset;
    FStyle = other->FStyle;
    FPitch = other->FPitch;
    Changed();
}

namespace detail {

namespace {
// Families that descriptions written for the platform name and that stand for "the dialog font".
bool IsPlatformDialogFamily(const QString& AFamily) {
    static const char* const names[] = {"MS Sans Serif", "MS Shell Dlg",         "MS Shell Dlg 2", "System",
                                        "Tahoma",        "Microsoft Sans Serif", "Segoe UI"};
    for (const char* n : names)
        if (AFamily.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString SystemSansFamily() {
    // Asked once and then kept: a system font changed while the program runs is not picked up
    // here.
    static const QString family = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        f.setStyleHint(QFont::SansSerif);
        return f.family();
    }();
    return family;
}
} // namespace

QFont ToQFont(const TFont& AFont) {
    QFont font;
    const QString wanted = QString::fromStdString(AFont.Name());
    // The dialog families go to the system font even where one of them is installed; another
    // family is used only if it is present.
    if (!IsPlatformDialogFamily(wanted) && QFontDatabase::hasFamily(wanted))
        font.setFamily(wanted);
    else
        font.setFamily(SystemSansFamily());
    font.setStyleHint(AFont.Pitch() == fpFixed ? QFont::Monospace : QFont::SansSerif);
    // Both signs end as a pixel size, so -11 and 11 give the same 11 pixels. A height of 0 sets
    // none, as Qt wants a size above zero, and leaves the default of QFont.
    if (AFont.Height() < 0)
        font.setPixelSize(-AFont.Height());
    else if (AFont.Height() > 0)
        font.setPixelSize(AFont.Height());
    font.setBold(AFont.Style().Contains(fsBold));
    font.setItalic(AFont.Style().Contains(fsItalic));
    font.setUnderline(AFont.Style().Contains(fsUnderline));
    font.setStrikeOut(AFont.Style().Contains(fsStrikeOut));
    return font;
}

int PaletteRoleOf(TColor AColor) {
    // Only a top byte of exactly 0x80 marks a system colour. clNone (0x1FFFFFFF) and clDefault
    // (0x20000000) therefore give -1, like explicit colours.
    if ((static_cast<std::uint32_t>(AColor) & 0xFF000000u) != 0x80000000u)
        return -1;
    switch (AColor) {
    case clWindow:
        return QPalette::Base;
    case clWindowText:
        return QPalette::Text;
    // Several system colours share a role where the palette has no separate one for them, so they
    // cannot be told apart once drawn.
    case clBtnFace:
    case clMenu:
    case clScrollBar:
    case clActiveBorder:
    case clInactiveBorder:
        return QPalette::Window;
    case clBtnText:
    case clMenuText:
    case clCaptionText:
        return QPalette::ButtonText;
    case clBtnShadow:
        return QPalette::Mid;
    case clBtnHighlight:
        return QPalette::Light;
    case clHighlight:
    case clActiveCaption:
        return QPalette::Highlight;
    case clHighlightText:
        return QPalette::HighlightedText;
    case clGrayText:
    case clInactiveCaptionText:
        return QPalette::PlaceholderText;
    case clInfoText:
        return QPalette::ToolTipText;
    case clInfoBk:
        return QPalette::ToolTipBase;
    case clAppWorkSpace:
    case clBackground:
    case clInactiveCaption:
        return QPalette::Dark;
    case clWindowFrame:
        return QPalette::Shadow;
    // A system index without a case of its own still gets a valid role, so -1 keeps its single
    // meaning.
    default:
        return QPalette::Window;
    }
}

QColor ToQColor(TColor AColor) {
    const int role = PaletteRoleOf(AColor);
    if (role >= 0) {
        // Without an application object there is no application palette to ask, and a default
        // QPalette stands in.
        const QPalette palette = qApp != nullptr ? QApplication::palette() : QPalette();
        // The Active group is fixed, so the colour does not vary with the state of the window or
        // control.
        return palette.color(QPalette::Active, static_cast<QPalette::ColorRole>(role));
    }
    // These two must be caught before the bytes are unpacked: their low 24 bits would otherwise
    // pass for white and black. The caller gets an invalid QColor and can test it with isValid().
    if (AColor == clNone || AColor == clDefault)
        return {};
    // Red is the lowest byte, so clMaroon (0x000080) gives red 128 and clNavy (0x800000) gives
    // blue 128.
    const auto bgr = static_cast<std::uint32_t>(AColor);
    return {static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
            static_cast<int>((bgr >> 16) & 0xFF)};
}

} // namespace detail
} // namespace vcl
