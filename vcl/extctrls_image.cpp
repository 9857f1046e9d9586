// Bevels and images (the extctrls unit's controls that only paint).
#include "vcl/controls_p.h"
#include "vcl/extctrls.h"
#include "vcl/graphics_p.h"
#include "vcl/qtbridge_p.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace vcl {

VCL_PUBLISH(TBevel) {
    p.Property("Shape", &TBevel::Shape, &TBevel::SetShape);
    p.Property("Style", &TBevel::Style, &TBevel::SetStyle);
}

VCL_PUBLISH(TImage) {
    // A description's Picture is the text list, not the TPicture object; the text reaches the
    // picture through ReadPictureText.
    p.Strings("Picture", &TImage::PictureText);
    p.Property("Stretch", &TImage::Stretch, &TImage::SetStretch);
    p.Property("Center", &TImage::Center, &TImage::SetCenter);
    p.Property("Proportional", &TImage::Proportional, &TImage::SetProportional);
    p.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
}

using detail::TControlAccess;

namespace detail {
namespace {

// Paints the bevel it was told of, in the style's shadow and light colours.
class TBevelWidget final : public QWidget {
public:
    using QWidget::QWidget;
    // Shape and Style are copies that InitPeer refreshes, so painting does not ask the control.
    TBevelShape Shape = bsBox;
    TBevelStyle Style = bsLowered;

protected:
    void paintEvent(QPaintEvent* /*AEvent*/) override {
        if (Shape == bsSpacer)
            return;
        QPainter painter(this);
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        // Lowered: shadow above and to the left, light below and to the right; raised the other
        // way round.
        const QColor first = Style == bsLowered ? shadow : light;
        const QColor second = Style == bsLowered ? light : shadow;
        // The last column and row inside the widget: a width of 50 gives 49.
        const int r = width() - 1;
        const int b = height() - 1;
        const auto line = [&painter](const QColor& AColour, int X1, int Y1, int X2, int Y2) {
            painter.setPen(AColour);
            painter.drawLine(X1, Y1, X2, Y2);
        };
        switch (Shape) {
        case bsBox:
            line(first, 0, 0, r, 0);
            line(first, 0, 0, 0, b);
            // Drawn after the first pair, so the two corners they share, bottom left and top
            // right, take the second colour.
            line(second, 0, b, r, b);
            line(second, r, 0, r, b);
            break;
        case bsFrame: // two boxes, one inside the other: an etched frame
            painter.setPen(first);
            // drawRect with a one-pixel pen covers one pixel more than the width it is given. In a
            // widget 50 wide r is 49, so this box covers 0 to 48 and the next one 1 to 49, which
            // just fits.
            painter.drawRect(0, 0, r - 1, b - 1);
            painter.setPen(second);
            painter.drawRect(1, 1, r - 1, b - 1);
            break;
        case bsTopLine:
            line(first, 0, 0, r, 0);
            line(second, 0, 1, r, 1);
            break;
        case bsBottomLine:
            line(first, 0, b - 1, r, b - 1);
            line(second, 0, b, r, b);
            break;
        case bsLeftLine:
            line(first, 0, 0, 0, b);
            line(second, 1, 0, 1, b);
            break;
        case bsRightLine:
            line(first, r - 1, 0, r - 1, b);
            line(second, r, 0, r, b);
            break;
        default:
            break;
        }
    }
};

// Paints its pixmap into the rectangle it was given.
class TImageWidget final : public QWidget {
public:
    using QWidget::QWidget;
    QPixmap Pixmap;
    // Empty until PushPlacement fills it, and nothing is painted until then. It may reach outside
    // the widget, where Qt clips it.
    QRect Target;

protected:
    void paintEvent(QPaintEvent* /*AEvent*/) override {
        if (Pixmap.isNull() || Target.isEmpty())
            return;
        QPainter painter(this);
        // Pictures are drawn pixel by pixel: scaled, they keep their edges.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap(Target, Pixmap);
    }
};

} // namespace
} // namespace detail

// --- TBevel ------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 50, 50);
}

void TBevel::CreatePeer(detail::TPeerParams& AParams) {
    auto* bevel = new detail::TBevelWidget(AParams.ParentWidget);
    // A bevel only sets controls apart: it takes no clicks, which reach what lies beneath.
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    AParams.Widget = bevel;
    AParams.AccessibleRole = [](const TControl* AControl) {
        // The shape is read when the role is asked for, so SetShape has nothing to update here.
        // Lines count as separators, the other shapes as panes.
        const TBevelShape shape = static_cast<const TBevel*>(AControl)->Shape();
        return shape == bsBox || shape == bsFrame || shape == bsSpacer ? QAccessible::Pane
                                                                       : QAccessible::Separator;
    };
}

void TBevel::InitPeer() {
    auto* bevel = static_cast<detail::TBevelWidget*>(TControlAccess::Peer(this));
    bevel->Shape = FShape;
    bevel->Style = FStyle;
    bevel->update();
}

void TBevel::SetShape(TBevelShape AShape) {
    FShape = AShape;
    if (PeerAllocated())
        InitPeer();
}

void TBevel::SetStyle(TBevelStyle AStyle) {
    FStyle = AStyle;
    if (PeerAllocated())
        InitPeer();
}

// --- TImage ------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()),
      FPictureText(std::make_unique<TStrings>()) {
    SetBounds(0, 0, 105, 105);
    // Picture and text each report changes to this control, which copies one to the other;
    // FSyncingText keeps a copy from being taken for a new change.
    FPicture->OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
    FPictureText->OnChange = TNotifyEvent::Bind<&TImage::PictureTextChanged>(this);
}

TImage::~TImage() {
    // Both lists of calls are cut first, so that nothing reports to an image that is being
    // destroyed.
    FPicture->OnChange.Clear();
    FPictureText->OnChange.Clear();
}

void TImage::CreatePeer(detail::TPeerParams& AParams) {
    AParams.Widget = new detail::TImageWidget(AParams.ParentWidget);
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::Graphic; };
}

void TImage::InitPeer() {
    PushPicture();
}

void TImage::PushPicture() {
    auto* image = static_cast<detail::TImageWidget*>(TControlAccess::Peer(this));
    // PictureChanged calls this whether or not a widget exists. Nothing is lost without one, since
    // InitPeer pushes the picture later.
    if (image == nullptr)
        return;
    // Converted once per change, so a repaint only draws the finished pixmap.
    image->Pixmap = detail::ToQPixmap(*FPicture);
    // A picture says what it shows by its name, unless the hint says it better.
    const QString hint = detail::ShortHint(Hint());
    image->setAccessibleName(!hint.isEmpty() ? hint : QString::fromStdString(FPicture->Name()));
    PushPlacement();
}

void TImage::PushPlacement() {
    auto* image = static_cast<detail::TImageWidget*>(TControlAccess::Peer(this));
    if (image == nullptr)
        return;
    // The target depends on the picture's size, the client size, Stretch, Proportional and Center.
    // Code that changes one of these has to come through here, or the old rectangle stays on
    // screen.
    const TRect r = DestRect();
    image->Target = QRect(r.Left, r.Top, r.Width(), r.Height());
    image->update();
}

// Works out the size first and the position after it. A 200 by 100 picture in a 105 by 105 client
// area, with Proportional and Center, becomes 105 wide and 105 * 100 / 200 = 52 high, then moves
// down by (105 - 52) / 2 = 26.
TRect TImage::DestRect() const {
    int w = FPicture->Width();
    int h = FPicture->Height();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    // Proportional alone shrinks a picture that is too large but does not enlarge a small one;
    // that takes Stretch.
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            // The longer side fits first; if the other then does not, it decides.
            if (w > h) {
                const int fw = cw;
                // Multiplied as long long, because the product of two sizes may not fit an int. If
                // this height is too much, the height decides: 200 by 100 in 100 by 40 gives 50,
                // over 40, so the result is 80 by 40.
                const int fh = static_cast<int>(static_cast<long long>(cw) * h / w);
                w = fh > ch ? static_cast<int>(static_cast<long long>(ch) * w / h) : fw;
                h = fh > ch ? ch : fh;
            } else {
                // Square pictures come this way too. A 100 by 200 picture in 40 by 100 would be 50
                // wide, over 40, so it ends as 40 by 80.
                const int fh = ch;
                const int fw = static_cast<int>(static_cast<long long>(ch) * w / h);
                h = fw > cw ? static_cast<int>(static_cast<long long>(cw) * h / w) : fh;
                w = fw > cw ? cw : fw;
            }
        } else {
            // Stretch without Proportional fills the area and ignores the picture's shape. A
            // picture without width or height also ends here, which keeps the divisions above from
            // dividing by zero.
            w = cw;
            h = ch;
        }
    }
    TRect r = Rect(0, 0, w, h);
    if (FCenter) {
        // Negative when the picture is larger than the area: 80 in 50 gives -15, so both sides are
        // cut alike.
        const int dx = (cw - w) / 2;
        const int dy = (ch - h) / 2;
        r = Rect(dx, dy, dx + w, dy + h);
    }
    return r;
}

void TImage::PictureChanged(TObject* /*Sender*/) {
    // The text follows a picture that the program loaded.
    if (!FSyncingText && FPictureText->Lines() != FPicture->Lines()) {
        // Without the flag, SetLines would come back through PictureTextChanged and read the same
        // text into the picture again.
        FSyncingText = true;
        FPictureText->SetLines(FPicture->Lines());
        FSyncingText = false;
    }
    // The size goes first: it may change the client area, and PushPicture then places the new
    // pixmap in the final one.
    AdjustSize();
    PushPicture();
}

void TImage::PictureTextChanged(TObject* /*Sender*/) {
    // While a description is loading, the text is only collected; Loaded reads it in one go.
    if (FSyncingText || IsLoading())
        return;
    ReadPictureText();
}

// A text that the picture refuses is put back as it was, and the fault goes to the caller.
void TImage::ReadPictureText() {
    // Set while the picture takes the text, so that PictureChanged does not write the lines back
    // into the list being read.
    FSyncingText = true;
    try {
        FPicture->SetLines(FPictureText->Lines());
    } catch (...) {
        // The flag is still up here, so restoring the old lines is not read as another new text.
        FPictureText->SetLines(FPicture->Lines());
        FSyncingText = false;
        throw;
    }
    FSyncingText = false;
}

void TImage::Loaded() {
    TGraphicControl::Loaded();
    ReadPictureText();
}

void TImage::Resized() {
    PushPlacement();
}

void TImage::AdjustSize() {
    // An empty picture leaves the control at the size it has, so the control does not shrink to
    // nothing.
    if (FAutoSize && !FPicture->Empty())
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
}

void TImage::SetStretch(bool AStretch) {
    FStretch = AStretch;
    PushPlacement();
}

void TImage::SetCenter(bool ACenter) {
    FCenter = ACenter;
    PushPlacement();
}

void TImage::SetProportional(bool AProportional) {
    FProportional = AProportional;
    PushPlacement();
}

void TImage::SetAutoSize(bool AAutoSize) {
    // Turning it off leaves the size as it is; the size from before is not kept anywhere.
    FAutoSize = AAutoSize;
    AdjustSize();
}

} // namespace vcl
