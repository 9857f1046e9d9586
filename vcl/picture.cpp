// Pictures (the graphics unit's TPicture) and their pixmaps.
#include "vcl/graphics.h"
#include "vcl/graphics_p.h"
#include "vcl/picturetext_p.h"

#include <QImage>

#include <algorithm>
#include <utility>

namespace vcl {

VCL_PUBLISH(TPicture) {}

TPicture::TPicture(std::string AWhat) : FWhat(std::move(AWhat)) {}

// Zero for width and height lets the picture set its own size. A parse error is thrown before any
// field changes, so a faulty text leaves the old picture in place; a text of blank lines empties
// it.
void TPicture::SetLines(std::vector<std::string> ALines) {
    std::vector<detail::TPictureData> read = detail::ParsePictureText(ALines, 0, 0, FWhat);
    if (read.size() > 1) {
        const auto line = static_cast<int>(read[1].Line);
        throw ETextLineError(
            Format("%s line %d: a second picture, where %s holds one", FWhat, line + 1, FWhat), line);
    }
    FLines = std::move(ALines);
    if (read.empty()) {
        FName.clear();
        FWidth = 0;
        FHeight = 0;
        FPixels.clear();
    } else {
        FName = std::move(read.front().Name);
        FWidth = read.front().Width;
        FHeight = read.front().Height;
        FPixels = std::move(read.front().Pixels);
    }
    // Comes last, so that a handler reads the new lines, size and pixels together.
    OnChange(this);
}

void TPicture::LoadFromText(std::string_view AText) {
    SetLines(detail::SplitPictureText(AText));
}

// Outside the picture the result is 0, the value of the palette's "none". Inside, rows lie one
// after another: with a width of 5, X 2 and Y 1 are at 1 * 5 + 2 = 7.
std::uint32_t TPicture::Pixel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return 0;
    return FPixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) +
                   static_cast<std::size_t>(X)];
}

void TPicture::Assign(const TPersistent* ASource) {
    if (const auto* other = dyn_cast<TPicture>(ASource)) {
        // Parses the lines again, so OnChange runs here too. SetLines takes them by value, so a
        // picture can be assigned to itself.
        SetLines(other->FLines);
        return;
    }
    TPersistent::Assign(ASource);
}

namespace detail {

QPixmap ToQPixmap(const TPicture& APicture) {
    if (APicture.Empty())
        return {};
    // QImage leaves its pixels uninitialised, so the loops have to write each one.
    QImage image(APicture.Width(), APicture.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < APicture.Height(); ++y) {
        // ARGB32 is one 32-bit word per pixel, 0xAARRGGBB as the picture holds it.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y)); // NOLINT(*-reinterpret-cast)
        for (int x = 0; x < APicture.Width(); ++x)
            row[x] = APicture.Pixel(x, y);
    }
    return QPixmap::fromImage(image);
}

} // namespace detail

} // namespace vcl
