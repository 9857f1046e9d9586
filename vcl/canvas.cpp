/*
 * Draws a canvas's shapes and text through the Qt painter that is attached at the moment. Each
 * TCanvasTarget puts itself in front of the canvas's chain of targets, and the drawing methods use
 * only the front one; without a target they paint nothing. Brush, pen and font are read anew at
 * each call, so a change affects only later drawing. Methods that alter the painter's state save
 * and restore it. The pen position and text measurement work without a target.
 */
#include "vcl/canvas_p.h"
#include "vcl/graphics_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vcl {

VCL_PUBLISH(TBrush) {
    p.Property("Color", &TBrush::Color, &TBrush::SetColor, &ColorIdents());
    p.Property("Style", &TBrush::Style, &TBrush::SetStyle);
}

VCL_PUBLISH(TPen) {
    p.Property("Color", &TPen::Color, &TPen::SetColor, &ColorIdents());
    p.Property("Width", &TPen::Width, &TPen::SetWidth);
    p.Property("Style", &TPen::Style, &TPen::SetStyle);
}

// Only getters are given: the canvas keeps its own three objects, whose properties can be changed
// but which cannot be replaced.
VCL_PUBLISH(TCanvas) {
    p.SubObject("Brush", &TCanvas::Brush);
    p.SubObject("Pen", &TCanvas::Pen);
    p.SubObject("Font", &TCanvas::Font);
}

// Copies the fields directly, without going through the setters. A source of another class goes to
// the base, which raises EConvertError.
void TBrush::Assign(const TPersistent* ASource) {
    if (const auto* other = dyn_cast<TBrush>(ASource)) {
        FColor = other->FColor;
        FStyle = other->FStyle;
        return;
    }
    TPersistent::Assign(ASource);
}

void TPen::Assign(const TPersistent* ASource) {
    if (const auto* other = dyn_cast<TPen>(ASource)) {
        FColor = other->FColor;
        FWidth = other->FWidth;
        FStyle = other->FStyle;
        return;
    }
    TPersistent::Assign(ASource);
}

namespace detail {

// Previous must be read before the body overwrites FTarget. Since the destructor puts Previous
// back unconditionally, nested targets on one canvas must go in reverse order of their creation.
TCanvasTarget::TCanvasTarget(TCanvas& ACanvas, QPainter& APainter)
    : Canvas(&ACanvas), Painter(APainter), Previous(ACanvas.FTarget) {
    Canvas->FTarget = this;
}

TCanvasTarget::~TCanvasTarget() {
    if (Canvas != nullptr)
        Canvas->FTarget = Previous;
}

namespace {

// A style without a case of its own fills solid.
Qt::BrushStyle QtBrushStyle(TBrushStyle AStyle) {
    switch (AStyle) {
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

Qt::PenStyle QtPenStyle(TPenStyle AStyle) {
    switch (AStyle) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QBrush QtBrush(const TBrush& ABrush) {
    return {ToQColor(ABrush.Color()), QtBrushStyle(ABrush.Style())};
}

QPen QtPen(const TPen& APen) {
    QPen pen(ToQColor(APen.Color()));
    pen.setWidth(APen.Width());
    pen.setStyle(QtPenStyle(APen.Style()));
    // The platform's pixel grid: a one-pixel line covers the pixels it names.
    pen.setCapStyle(Qt::FlatCap);
    // Mitered joins keep corners square instead of cutting them off.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A TRect's pixels as Qt counts them (Qt's right and bottom are inside).
QRect QtRect(const TRect& ARect) {
    // With Left 2 and Width 8 the last column is 9, which is what right() returns; FrameRect
    // relies on this.
    return {ARect.Left, ARect.Top, ARect.Width(), ARect.Height()};
}

} // namespace
} // namespace detail

TCanvas::TCanvas()
    : FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()), FFont(std::make_unique<TFont>()) {}

// Every target in the chain has to forget the canvas, not just the front one: the outer ones would
// otherwise write FTarget into freed memory when they end.
TCanvas::~TCanvas() {
    for (detail::TCanvasTarget* target = FTarget; target != nullptr; target = target->Previous)
        target->Canvas = nullptr;
}

void TCanvas::FillRect(const TRect& ARect) {
    if (FTarget == nullptr || FBrush->Style() == bsClear)
        return;
    FTarget->Painter.fillRect(detail::QtRect(ARect), detail::QtBrush(*FBrush));
}

// The one-pixel frame takes the brush's color, not the pen's, and ignores the brush's style, so
// bsClear still draws it.
void TCanvas::FrameRect(const TRect& ARect) {
    // With a width of 0, right() would lie left of left(), and the one-pixel strips would still
    // paint outside the empty rectangle.
    if (FTarget == nullptr || ARect.Width() <= 0 || ARect.Height() <= 0)
        return;
    QPainter& painter = FTarget->Painter;
    const QColor color = detail::ToQColor(FBrush->Color());
    const QRect r = detail::QtRect(ARect);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // Corners in reverse order are not swapped; nothing is drawn.
    if (FTarget == nullptr || X2 <= X1 || Y2 <= Y1)
        return;
    QPainter& painter = FTarget->Painter;
    painter.save();
    painter.setBrush(detail::QtBrush(*FBrush));
    // Without a pen drawRect fills exactly the rectangle's pixels; the outline follows as four
    // filled strips, which are solid for any style but psClear.
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRect(X1, Y1, X2 - X1, Y2 - Y1));
    if (FPen->Style() != psClear) {
        // The outline runs along the inside of the rectangle, as the platform draws it.
        const int w = FPen->Width();
        const QColor color = detail::ToQColor(FPen->Color());
        painter.fillRect(QRect(X1, Y1, X2 - X1, w), color);
        // For Rectangle(0, 0, 10, 6) and a width of 2 this covers rows 4 and 5, and the right
        // strip columns 8 and 9.
        painter.fillRect(QRect(X1, Y2 - w, X2 - X1, w), color);
        painter.fillRect(QRect(X1, Y1, w, Y2 - Y1), color);
        painter.fillRect(QRect(X2 - w, Y1, w, Y2 - Y1), color);
    }
    painter.restore();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    if (FTarget == nullptr)
        return;
    QPainter& painter = FTarget->Painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(detail::QtBrush(*FBrush));
    painter.setPen(detail::QtPen(*FPen));
    // Half a pixel is taken off each side for the pen: from 0 to 10 the curve runs between 0.5 and
    // 9.5, so a one-pixel line stays within 0 to 10.
    painter.drawEllipse(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1.0, Y2 - Y1 - 1.0));
    painter.restore();
}

void TCanvas::MoveTo(int X, int Y) {
    FPenPos = TPoint{X, Y};
}

// The pen position moves even when nothing is drawn, so a following LineTo starts where it should.
void TCanvas::LineTo(int X, int Y) {
    if (FTarget != nullptr && FPen->Style() != psClear) {
        QPainter& painter = FTarget->Painter;
        painter.save();
        painter.setPen(detail::QtPen(*FPen));
        // Pixel centres, so that a one-pixel line covers whole pixels; the end point stays out.
        const QPointF from(FPenPos.X + 0.5, FPenPos.Y + 0.5);
        const QPointF to(X + 0.5, Y + 0.5);
        const QPointF step = to - from;
        // Dividing by the longer axis makes the shortening one pixel along it. From (0, 0) to (10,
        // 5) the length is 10, and the line ends at (9.5, 5) instead of (10.5, 5.5). A zero length
        // would divide by zero and draws nothing.
        const double length = std::max(std::abs(step.x()), std::abs(step.y()));
        if (length > 0)
            painter.drawLine(from, to - step / length);
        painter.restore();
    }
    FPenPos = TPoint{X, Y};
}

void TCanvas::TextOut(int X, int Y, const std::string& AText) {
    if (FTarget == nullptr)
        return;
    QPainter& painter = FTarget->Painter;
    const QFont font = detail::ToQFont(*FFont);
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(AText);
    // The background covers just the text's advance and one line's height, and must be painted
    // before the text.
    if (FBrush->Style() != bsClear)
        painter.fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()),
                         detail::QtBrush(*FBrush));
    painter.save();
    painter.setFont(font);
    painter.setPen(detail::ToQColor(FFont->Color()));
    // Y is the top of the text, but Qt places text by its baseline: with Y 20 and an ascent of 12
    // it is drawn at 32.
    painter.drawText(QPoint(X, Y + metrics.ascent()), text);
    painter.restore();
}

void TCanvas::TextRect(const TRect& ARect, int X, int Y, const std::string& AText) {
    if (FTarget == nullptr)
        return;
    QPainter& painter = FTarget->Painter;
    const QRect clip = detail::QtRect(ARect);
    // Unlike TextOut, this fills the whole rectangle, however short the text; a clear brush leaves
    // the background alone.
    FillRect(ARect);
    painter.save();
    // Intersecting keeps a clip the painter already has, so the text cannot leave that area
    // either.
    painter.setClipRect(clip, Qt::IntersectClip);
    const QFont font = detail::ToQFont(*FFont);
    painter.setFont(font);
    painter.setPen(detail::ToQColor(FFont->Color()));
    painter.drawText(QPoint(X, Y + QFontMetrics(font).ascent()), QString::fromStdString(AText));
    painter.restore();
}

int TCanvas::TextWidth(const std::string& AText) const {
    // Font metrics need a running Qt application; before that the width reads 0.
    if (qApp == nullptr)
        return 0;
    return QFontMetrics(detail::ToQFont(*FFont)).horizontalAdvance(QString::fromStdString(AText));
}

// The height of one line in the current font, the same for any text, even an empty one.
int TCanvas::TextHeight(const std::string& AText) const {
    (void)AText;
    if (qApp == nullptr)
        return 0;
    return QFontMetrics(detail::ToQFont(*FFont)).height();
}

} // namespace vcl
