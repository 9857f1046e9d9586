// Private: the Qt side of controls, for vcl .cpp files that make peers of their own (tool bars,
// tool buttons, ...).
#pragma once

#include "vcl/controls.h"

class QWidget;

namespace vcl::detail {

// What TControl::CreatePeer gets and fills in.
struct TPeerParams {
    // The parent's client widget, or null for a top-level window.
    QWidget* ParentWidget = nullptr;
    // Set by CreatePeer: the new widget, a child of ParentWidget. The control owns it from then
    // on (and deletes it after its children are gone).
    QWidget* Widget = nullptr;
    // Where the peers of child controls go; Widget when left null.
    QWidget* ClientWidget = nullptr;
};

// The peer of a control and its bookkeeping; TControl owns it.
struct TControlPeer {
    QWidget* Widget = nullptr;
    QWidget* ClientWidget = nullptr;
};

// The Qt side's way into a control.
class TControlAccess {
public:
    // The control's peer widget, created (with its parents') when it does not exist yet; null
    // for a control that cannot have one yet (no parent, and not a form).
    static QWidget* NeedPeer(TControl* AControl);
    // The peer widget if it exists, else null.
    static QWidget* Peer(const TControl* AControl);
    // Where the peers of AControl's children go.
    static QWidget* ClientWidget(TWinControl* AControl);
    // Pushes the control's bounds to its peer (after a change computed by vcl).
    static void PushGeometry(TControl* AControl);
    // Lets a peer report a bounds change that Qt made (a window resized by the user) back into
    // the control; re-aligns its children.
    static void PeerResized(TControl* AControl, int ALeft, int ATop, int AWidth, int AHeight);
    static void SetBoundsFields(TControl* AControl, int ALeft, int ATop, int AWidth, int AHeight);
    // The peer widget is going (deleted by Qt, or by us): forget it without touching it.
    static void DetachPeer(TControl* AControl);
};

// The control whose peer is AWidget, or null (also for a control being destroyed).
TControl* ControlOfWidget(const QWidget* AWidget);
// The control whose peer is AWidget or the nearest of its parent widgets.
TControl* FindControl(const QWidget* AWidget);
// Marks AWidget as the peer of AControl; every peer gets the common event handling (focus,
// visibility, close) from this. A widget made by an overridden CreatePeer is bound automatically.
void BindPeer(QWidget* AWidget, TControl* AControl);

} // namespace vcl::detail
