// Private: a canvas drawing with a Qt painter while a control paints.
#pragma once

#include "vcl/graphics.h"

class QPainter;

namespace vcl::detail {

// Attaches APainter to ACanvas for its lifetime: the canvas draws with it until the target goes,
// then draws with whatever it drew with before (nothing, outside painting). The painter's
// coordinates must be the control's client coordinates. A canvas destroyed meanwhile (its control
// was, by a handler drawing on it) leaves the target with none.
struct TCanvasTarget {
    TCanvasTarget(TCanvas& ACanvas, QPainter& APainter);
    ~TCanvasTarget();
    TCanvasTarget(const TCanvasTarget&) = delete;
    TCanvasTarget& operator=(const TCanvasTarget&) = delete;

    TCanvas* Canvas;
    QPainter& Painter;
    TCanvasTarget* Previous;
};

} // namespace vcl::detail
