// Alignment: a windowed control places its aligned children along its edges (alTop, alBottom,
// alLeft, alRight, in that order) and gives what is left to alClient.
#include "vcl/controls.h"

#include <algorithm>
#include <vector>

namespace vcl {

void TControl::SetAlign(TAlign AAlign) {
    if (AAlign == FAlign)
        return;
    FAlign = AAlign;
    // Also when it became alNone: the others take the room it leaves.
    if (FParent != nullptr)
        FParent->AlignChildren(this);
}

void TControl::RequestAlign() {
    if (FParent != nullptr && FAlign != alNone)
        FParent->AlignChildren(this);
}

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0)
        --FAlignLevel;
    if (FAlignLevel == 0 && FAlignPending)
        Realign();
}

void TWinControl::Realign() {
    AlignChildren(nullptr);
}

void TWinControl::AlignChildren(TControl* AControl) {
    if (FAligning)
        return;
    if (FAlignLevel > 0 || IsLoading() || IsDestroying()) {
        FAlignPending = true;
        return;
    }
    FAlignPending = false;
    FAligning = true;
    try {
        TRect rect = ClientRect();
        AdjustClientRect(rect);
        AlignControls(AControl, rect);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::AlignControls(TControl* AControl, TRect& ARect) {
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible())
                list.push_back(c);
        // The platform's order along each edge: by position towards that edge; the control whose
        // change caused the alignment goes first among equals.
        auto key = [align](const TControl* C) {
            switch (align) {
            case alTop:
                return C->Top();
            case alBottom:
                return -(C->Top() + C->Height());
            case alLeft:
                return C->Left();
            case alRight:
                return -(C->Left() + C->Width());
            default:
                return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](const TControl* A, const TControl* B) {
            if (key(A) != key(B))
                return key(A) < key(B);
            return A == AControl && B != AControl;
        });
        // A control may answer its new bounds with another size of its own (a tool bar that needs
        // another row for its new width): what it takes is the size it has afterwards.
        for (TControl* c : list) {
            const int w = c->Width();
            const int h = c->Height();
            switch (align) {
            case alTop:
                c->SetBounds(ARect.Left, ARect.Top, ARect.Width(), h);
                ARect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(ARect.Left, ARect.Bottom - h, ARect.Width(), h);
                if (c->Height() != h)
                    c->SetBounds(ARect.Left, ARect.Bottom - c->Height(), ARect.Width(), c->Height());
                ARect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(ARect.Left, ARect.Top, w, ARect.Height());
                ARect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(ARect.Right - w, ARect.Top, w, ARect.Height());
                if (c->Width() != w)
                    c->SetBounds(ARect.Right - c->Width(), ARect.Top, c->Width(), ARect.Height());
                ARect.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
                break;
            default:
                break;
            }
        }
    }
}

} // namespace vcl
