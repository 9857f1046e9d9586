// Private: fonts, colours and pictures as Qt sees them.
#pragma once

#include "vcl/graphics.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>

namespace vcl::detail {

// The Qt font for AFont: a family that the platform's descriptions name but this system does not
// have ("MS Sans Serif") becomes the system's sans family; Korean falls back through fontconfig.
QFont ToQFont(const TFont& AFont);
// An explicit colour as is; a system colour from the application's palette.
QColor ToQColor(TColor AColor);
// The palette role a system colour stands for, or -1 for an explicit colour.
int PaletteRoleOf(TColor AColor);
// The picture's pixels, with their transparency; a null pixmap for an empty picture.
QPixmap ToQPixmap(const TPicture& APicture);

} // namespace vcl::detail
