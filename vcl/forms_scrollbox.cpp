// Scroll boxes (the forms unit's scrolling container).
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace vcl {

VCL_PUBLISH(TScrollBox) {
    p.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle);
}

using detail::TControlAccess;

namespace detail {
namespace {

// The area the controls sit on: it tells when a control on it moves, changes size, comes or goes,
// so that the box can make it as large as they reach.
class TScrollContent final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> Changed;

protected:
    bool event(QEvent* AEvent) override {
        if (AEvent->type() == QEvent::ChildAdded || AEvent->type() == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(AEvent)->child();
            if (AEvent->type() == QEvent::ChildAdded && child->isWidgetType())
                child->installEventFilter(this);
            Tell();
        }
        return QWidget::event(AEvent);
    }
    bool eventFilter(QObject* /*AWatched*/, QEvent* AEvent) override {
        switch (AEvent->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Tell();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Tell() {
        Guarded([this] {
            if (Changed)
                Changed();
        });
    }
};

// Scrolls a control that gets the keyboard into view; tells the box when its view changes size.
class TScrollView final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    std::function<void()> Resized;

protected:
    void resizeEvent(QResizeEvent* AEvent) override {
        QScrollArea::resizeEvent(AEvent);
        Guarded([this] {
            if (Resized)
                Resized();
        });
    }
};

TScrollView* ViewOf(const TControl* AControl) {
    return static_cast<TScrollView*>(TControlAccess::Peer(AControl));
}

} // namespace
} // namespace detail

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::CreatePeer(detail::TPeerParams& AParams) {
    auto* view = new detail::TScrollView(AParams.ParentWidget);
    auto* content = new detail::TScrollContent();
    view->setWidget(content);
    view->setWidgetResizable(false);
    view->setBackgroundRole(QPalette::Window);
    view->viewport()->setBackgroundRole(QPalette::Window);
    AParams.Widget = view;
    AParams.ClientWidget = content;
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::Pane; };
    content->Changed = [view] {
        if (auto* self = dyn_cast<TScrollBox>(detail::ControlOfWidget(view)))
            self->UpdateRange();
    };
    view->Resized = [view] {
        if (auto* self = dyn_cast<TScrollBox>(detail::ControlOfWidget(view))) {
            self->Realign();
            self->UpdateRange();
        }
    };
    // The platform scrolls a control that gets the keyboard into view, however it gets it.
    QObject::connect(qApp, &QApplication::focusChanged, view, [view](QWidget* /*AOld*/, QWidget* ANow) {
        if (ANow != nullptr && view->widget() != nullptr && view->widget()->isAncestorOf(ANow))
            view->ensureWidgetVisible(ANow);
    });
}

void TScrollBox::InitPeer() {
    detail::TScrollView* view = detail::ViewOf(this);
    view->setFrameStyle(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
    const Qt::ScrollBarPolicy policy = AutoScroll() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    view->setHorizontalScrollBarPolicy(policy);
    view->setVerticalScrollBarPolicy(policy);
    UpdateRange();
}

// The visible part of the area: aligned controls fill it.
TRect TScrollBox::ClientRect() const {
    if (const detail::TScrollView* view = detail::ViewOf(this))
        return Rect(0, 0, view->viewport()->width(), view->viewport()->height());
    const int frame = FBorderStyle == bsNone ? 0 : 2;
    return Rect(0, 0, std::max(Width() - 2 * frame, 0), std::max(Height() - 2 * frame, 0));
}

// The area reaches as far as the controls placed on it do (aligned ones follow the view), and is
// at least as large as the view.
void TScrollBox::UpdateRange() {
    detail::TScrollView* view = detail::ViewOf(this);
    if (view == nullptr || view->widget() == nullptr)
        return;
    int right = 0;
    int bottom = 0;
    if (AutoScroll())
        for (int i = 0; i < ControlCount(); ++i) {
            const TControl* c = Controls(i);
            if (!c->Visible() || c->Align() != alNone)
                continue;
            right = std::max(right, c->Left() + c->Width());
            bottom = std::max(bottom, c->Top() + c->Height());
        }
    FRange = TPoint{right, bottom};
    const QSize size(std::max(right, view->viewport()->width()),
                     std::max(bottom, view->viewport()->height()));
    if (view->widget()->size() != size)
        view->widget()->resize(size);
}

void TScrollBox::AutoScrollChanged() {
    if (PeerAllocated())
        InitPeer();
}

void TScrollBox::SetBorderStyle(TFormBorderStyle AStyle) {
    if (AStyle != bsNone && AStyle != bsSingle)
        throw EPropertyError("Invalid property value");
    FBorderStyle = AStyle;
    if (PeerAllocated())
        InitPeer();
    Realign();
}

void TScrollBox::ScrollInView(TControl* AControl) {
    detail::TScrollView* view = detail::ViewOf(this);
    QWidget* widget = AControl != nullptr ? TControlAccess::Peer(AControl) : nullptr;
    if (view != nullptr && widget != nullptr && view->widget() != nullptr &&
        view->widget()->isAncestorOf(widget))
        view->ensureWidgetVisible(widget, 0, 0);
}

TPoint TScrollBox::ScrollPosition() const {
    const detail::TScrollView* view = detail::ViewOf(this);
    if (view == nullptr)
        return {};
    return TPoint{view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
}

} // namespace vcl
