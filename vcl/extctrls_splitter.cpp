// Splitters (the extctrls unit's bars that resize their neighbour).
#include "vcl/controls_p.h"
#include "vcl/extctrls.h"
#include "vcl/qtbridge_p.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace vcl {

VCL_PUBLISH(TSplitter) {
    p.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize);
    p.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle);
    p.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap);
    p.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled);
    p.Event("OnCanResize", &TSplitter::OnCanResize);
    p.Event("OnMoved", &TSplitter::OnMoved);
}

namespace detail {
namespace {

// Tells the control of a drag with the left button, as positions along the splitter's axis in its
// parent's coordinates (the splitter itself moves while a person drags it).
class TSplitterWidget final : public QWidget {
public:
    using QWidget::QWidget;
    // True for a bar that moves sideways. It selects x or y of the pointer and which edges the
    // bevel is drawn on.
    bool VerticalBar = true;
    bool Beveled = false;
    // CreatePeer fills these three in. The widget knows only pointer positions; which control to
    // resize and by how much is up to the splitter.
    std::function<void(int APosition)> Pressed;
    std::function<void(int APosition)> Moved;
    std::function<void(bool AApply)> Released;
    // Where the control will end, while a person drags with rsLine or rsPattern.
    QPointer<QWidget> Line;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override {
        if (AEvent->button() != Qt::LeftButton)
            return;
        // Set for a press even when the splitter finds nothing to resize; MoveSizing and
        // StopSizing then return because FControl is null.
        FDragging = true;
        Call(Pressed, AEvent);
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override {
        if (FDragging)
            Call(Moved, AEvent);
    }
    void mouseReleaseEvent(QMouseEvent* AEvent) override {
        if (AEvent->button() != Qt::LeftButton || !FDragging)
            return;
        // The release point is handed on as a last move, so the size applied is the one under the
        // pointer when the button went up.
        Call(Moved, AEvent);
        // Cleared before Released runs, so that a mouse move arriving during its handlers is not
        // taken as part of the drag.
        FDragging = false;
        Guarded([this] {
            TQtClickScope scope;
            if (Released)
                Released(true);
        });
    }
    void paintEvent(QPaintEvent* /*AEvent*/) override {
        if (!Beveled)
            return;
        QPainter painter(this);
        // One pixel less each way, so that the right and bottom lines fall inside the widget.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), VerticalBar ? r.bottomLeft() : r.topRight());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(VerticalBar ? r.topRight() : r.bottomLeft(), r.bottomRight());
    }

private:
    void Call(const std::function<void(int)>& AWhat, QMouseEvent* AEvent) {
        const QPoint at = parentWidget()->mapFromGlobal(AEvent->globalPosition().toPoint());
        Guarded([&] {
            TQtClickScope scope;
            if (AWhat)
                AWhat(VerticalBar ? at.x() : at.y());
        });
    }
    bool FDragging = false;
};

TSplitterWidget* SplitterOf(const TControl* AControl) {
    return static_cast<TSplitterWidget*>(TControlAccess::Peer(AControl));
}

} // namespace
} // namespace detail

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
}

TSplitter::~TSplitter() {
    Destroying();
    // Ends a drag without applying it, which removes the line and withdraws the notice asked of
    // the control being resized.
    StopSizing(false);
}

void TSplitter::CreatePeer(detail::TPeerParams& AParams) {
    auto* bar = new detail::TSplitterWidget(AParams.ParentWidget);
    AParams.Widget = bar;
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::Splitter; };
    // These calls look the splitter up from the widget each time; when none is found, the event is
    // dropped.
    bar->Pressed = [bar](int APosition) {
        if (auto* self = dyn_cast<TSplitter>(detail::ControlOfWidget(bar)))
            self->StartSizing(APosition);
    };
    bar->Moved = [bar](int APosition) {
        if (auto* self = dyn_cast<TSplitter>(detail::ControlOfWidget(bar)))
            self->MoveSizing(APosition);
    };
    bar->Released = [bar](bool AApply) {
        if (auto* self = dyn_cast<TSplitter>(detail::ControlOfWidget(bar)))
            self->StopSizing(AApply);
    };
}

void TSplitter::InitPeer() {
    auto* bar = detail::SplitterOf(this);
    bar->VerticalBar = Vertical();
    bar->Beveled = FBeveled;
    bar->setCursor(Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
    bar->update();
}

// A change of Align comes with new bounds: the bar may lie the other way now.
void TSplitter::Resized() {
    if (PeerAllocated())
        InitPeer();
}

void TSplitter::SetMinSize(int AMinSize) {
    // At least 1. A drag reads the new value at once in SizeAt, but the room it keeps for the
    // others was fixed in StartSizing.
    FMinSize = std::max(AMinSize, 1);
}

void TSplitter::SetBeveled(bool ABeveled) {
    FBeveled = ABeveled;
    if (PeerAllocated())
        InitPeer();
}

bool TSplitter::Vertical() const {
    // Alignments other than top and bottom count as an upright bar.
    return Align() != alTop && Align() != alBottom;
}

// The control aligned the same way whose edge the splitter touches: before it along that edge.
TControl* TSplitter::ResizeControl() const {
    if (Parent() == nullptr)
        return nullptr;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        switch (Align()) {
        case alLeft:
            // The edges must meet exactly: a control at 0 with width 120 matches a splitter at
            // 120, not one at 121.
            if (c->Left() + c->Width() == Left())
                return c;
            break;
        case alRight:
            if (c->Left() == Left() + Width())
                return c;
            break;
        case alTop:
            if (c->Top() + c->Height() == Top())
                return c;
            break;
        case alBottom:
            if (c->Top() == Top() + Height())
                return c;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

void TSplitter::StartSizing(int APosition) {
    // A drag that did not end properly is dropped first; otherwise its line and its notice would
    // be left behind when FControl is replaced.
    StopSizing(false);
    FControl = ResizeControl();
    if (FControl == nullptr)
        return;
    // Asks to be told if the control is destroyed during the drag; Notification then clears the
    // pointer.
    FControl->FreeNotification(this);
    FDownPosition = APosition;
    FStartSize = Vertical() ? FControl->Width() : FControl->Height();
    // Starting from the present size means that a press and release without movement counts as no
    // change.
    FNewSize = FStartSize;
    // The others along the same axis keep their room, and the rest keeps MinSize.
    int taken = 0;
    // The splitter's own width is part of the sum, since only FControl is left out. In a client
    // width of 400, with this 3 wide splitter and a 100 wide alRight control, 103 is taken, and
    // with MinSize 30 the control may grow to 267.
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        const TControl* c = Parent()->Controls(i);
        if (c == FControl || !c->Visible())
            continue;
        if (Vertical() && (c->Align() == alLeft || c->Align() == alRight))
            taken += c->Width();
        if (!Vertical() && (c->Align() == alTop || c->Align() == alBottom))
            taken += c->Height();
    }
    const int room = Vertical() ? Parent()->ClientWidth() : Parent()->ClientHeight();
    FMaxSize = std::max(room - taken - FMinSize, 0);

    if (FResizeStyle == rsLine || FResizeStyle == rsPattern) {
        auto* bar = detail::SplitterOf(this);
        // A sibling of the bar, so both share the parent's coordinates and the bar's geometry can
        // be used as it is.
        auto* line = new QWidget(bar->parentWidget());
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setBrush(QPalette::Window, FResizeStyle == rsPattern ? QBrush(Qt::black, Qt::Dense4Pattern)
                                                                     : QBrush(palette.color(QPalette::Dark)));
        line->setPalette(palette);
        line->setGeometry(bar->geometry());
        line->raise();
        line->show();
        bar->Line = line;
    }
}

int TSplitter::SizeAt(int APosition) const {
    const int moved = APosition - FDownPosition;
    // Controls at the right or bottom grow when the pointer moves back: an alRight control of 100,
    // dragged from 300 to 280, gets 100 + 20 = 120.
    int size = FStartSize + (Align() == alRight || Align() == alBottom ? -moved : moved);
    size = std::min(size, FMaxSize);
    // With MinSize 30, a control of 100 dragged back by 80 would be 20: AutoSnap makes that 0,
    // otherwise it stays at 30. If FMaxSize is smaller than MinSize, the maximum wins.
    if (size < FMinSize)
        size = FAutoSnap ? 0 : std::min(FMinSize, FMaxSize);
    return size;
}

void TSplitter::MoveSizing(int APosition) {
    if (FControl == nullptr)
        return;
    int size = SizeAt(APosition);

    bool accept = true;
    OnCanResize(this, size, accept);
    // FControl is checked again because the handler may have destroyed the control, which clears
    // it through Notification.
    if (!accept || FControl == nullptr || size == FNewSize)
        return;
    // A size from the handler is held between 0 and FMaxSize, but MinSize and AutoSnap are not
    // applied to it again.
    FNewSize = std::clamp(size, 0, std::max(FMaxSize, 0));
    if (FResizeStyle == rsUpdate) {
        Apply(FNewSize);
        return;
    }
    auto* bar = detail::SplitterOf(this);
    if (bar == nullptr || bar->Line == nullptr)
        return;
    QRect at = bar->geometry();
    switch (Align()) {
    case alLeft:
        // The control has not been resized yet, so the line is placed where the bar would lie
        // after it. For alRight the far edge stays put: a control at 300, 100 wide, going to 120
        // with a bar of 3, puts the line at 300 + 100 - 120 - 3 = 277.
        at.moveLeft(FControl->Left() + FNewSize);
        break;
    case alRight:
        at.moveLeft(FControl->Left() + FControl->Width() - FNewSize - Width());
        break;
    case alTop:
        at.moveTop(FControl->Top() + FNewSize);
        break;
    default:
        at.moveTop(FControl->Top() + FControl->Height() - FNewSize - Height());
        break;
    }
    bar->Line->setGeometry(at);
}

namespace {
// The line goes from the screen at once, and is deleted once Qt is done with the drag.
void RemoveLine(const TControl* ASplitter) {
    auto* bar = detail::SplitterOf(ASplitter);
    if (bar == nullptr || bar->Line == nullptr)
        return;
    bar->Line->hide();
    detail::DisposePeer(bar->Line.data());
}
} // namespace

// Ends a drag, and does no harm when there is none. Without AApply the chosen size is dropped, but
// sizes that rsUpdate has already set stay.
void TSplitter::StopSizing(bool AApply) {
    RemoveLine(this);
    if (FControl == nullptr)
        return;
    TControl* control = FControl;
    // Cleared before anything else happens to the control, so the drag counts as over from here
    // on.
    FControl = nullptr;
    control->RemoveFreeNotification(this);
    const int size = Vertical() ? control->Width() : control->Height();
    // With rsUpdate the moves have already resized the control, so applying again would fire
    // OnMoved once too often.
    if (AApply && FResizeStyle != rsUpdate && FNewSize != size) {
        FControl = control; // for Apply
        Apply(FNewSize);
        FControl = nullptr;
    }
}

void TSplitter::Apply(int ASize) {
    if (Vertical())
        FControl->SetWidth(ASize);
    else
        FControl->SetHeight(ASize);
    // Fired after the resize, so the handler reads the new size.
    OnMoved(this);
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // The control being dragged is going away: the drag ends without touching it, and later moves
    // find FControl null and return.
    if (Operation == opRemove && AComponent == FControl) {
        FControl = nullptr;
        RemoveLine(this);
    }
}

} // namespace vcl
