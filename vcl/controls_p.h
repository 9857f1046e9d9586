// Private: the Qt side of controls, for vcl .cpp files that make peers of their own (tool bars,
// tool buttons, ...).
#pragma once

#include "vcl/controls.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace vcl::detail {

// The role a peer reads as to assistive technology, asked each time (a form's may change).
using TAccessibleRoleFn = QAccessible::Role (*)(const TControl* AControl);

// What TControl::CreatePeer gets and fills in.
struct TPeerParams {
    // The parent's client widget, or null for a top-level window.
    QWidget* ParentWidget = nullptr;
    // Set by CreatePeer: the new widget, a child of ParentWidget. The control owns it from then
    // on and deletes it after the peers of its children.
    QWidget* Widget = nullptr;
    // Where the peers of child controls go; Widget when left null.
    QWidget* ClientWidget = nullptr;
    // Set by CreatePeer for a widget whose own accessible role says nothing of what the control
    // is (a plain widget, a frame); null keeps Qt's own interface for the widget.
    TAccessibleRoleFn AccessibleRole = nullptr;
};

// The peer of a control and its bookkeeping; the control owns it. The pointers clear themselves
// if Qt deletes the widgets first.
struct TControlPeer {
    QPointer<QWidget> Widget;
    QPointer<QWidget> ClientWidget;
    Qt::FocusPolicy NaturalFocus = Qt::NoFocus; // the widget's own policy; TabStop narrows it
    bool Creating = true;                       // NeedPeer is still pushing the control's state
    TAccessibleRoleFn AccessibleRole = nullptr;
};

// The Qt side's way into a control.
class TControlAccess {
public:
    // The control's peer widget, created (with its parents' and its children's) when it does not
    // exist yet; null for a control that cannot have one yet (no parent, and not a form).
    static QWidget* NeedPeer(TControl* AControl);
    // The peer widget if it exists, else null.
    static QWidget* Peer(const TControl* AControl);
    // Where the peers of AControl's children go (created when needed), or null.
    static QWidget* ClientWidget(TWinControl* AControl);
    // The same for a control whose peer exists already; makes nothing, null otherwise.
    static QWidget* ExistingClientWidget(const TWinControl* AControl);
    // Deletes the peers of AControl and of its children; they are made again when needed.
    // AGoingWith, when given, is the widget of a parent that goes right after and takes the
    // screen area with it: a peer inside it is not hidden on its own.
    static void DestroyPeer(TControl* AControl, const QWidget* AGoingWith = nullptr);
    // Stores bounds that Qt decided (a window resized by the user) without pushing them back,
    // and re-aligns the children when the size changed.
    static void SetBoundsFromPeer(TControl* AControl, int ALeft, int ATop, int AWidth, int AHeight);
    // Re-does the Qt focus chain of AControl's window from the controls' tab order.
    static void UpdateTabChain(TControl* AControl);
    // Pushes font, colours, hint and enabled state again (after a peer was made differently).
    static void PushCommonState(TControl* AControl);
    // The role the peer asked for (TPeerParams::AccessibleRole), or null.
    static TAccessibleRoleFn AccessibleRole(const TControl* AControl);
};

// The control whose peer is AWidget, or null (also for a control being destroyed).
TControl* ControlOfWidget(const QWidget* AWidget);
// The control whose peer is AWidget or the nearest of its parent widgets.
TControl* FindControl(const QWidget* AWidget);
// The window control that AWidget belongs to: FindControl, then up to the first TWinControl.
TWinControl* FindWinControl(const QWidget* AWidget);

// Gives AWidget the focus as the program asks for it (Qt::OtherFocusReason). In a window that is
// not active Qt only notes it, and the widget gets the focus when the window is activated; the
// widget is marked so that it can tell that arrival from the window merely becoming active again.
void FocusFromProgram(QWidget* AWidget);
// AWidget is getting the focus: whether it comes from a FocusFromProgram made while its window
// was inactive. Clears the mark.
bool TakeProgramFocus(QWidget* AWidget);

// Pushes the control's explicit colours (background, font) into its peer's palette.
void PushPalette(TControl* AControl);

// A caption without the '&' that marks its accelerator ("&&" stands for one '&').
QString StripAccelerator(const QString& ACaption);
// The short part of a hint ("short|long").
QString ShortHint(const std::string& AHint);

} // namespace vcl::detail
