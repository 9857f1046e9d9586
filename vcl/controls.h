// Controls: TControl (bounds, alignment, caption, font, colour, hints) and TWinControl (a control
// that contains others and can take the focus). Every control is drawn by a Qt widget, its peer,
// which is created when first needed; geometry and alignment are computed here and pushed to it.
#pragma once

#include "vcl/classes.h"
#include "vcl/graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TWinControl;
class TCustomForm;

namespace detail {
struct TPeerParams;   // controls_p.h: what CreatePeer gets and fills in
struct TControlPeer;  // controls_p.h: the peer widget and its bookkeeping
class TControlAccess; // controls_p.h: the Qt side's way into a control
} // namespace detail

// The platform's virtual key codes for the keys a program names; letters and digits are their
// upper-case ASCII codes ('A', '0').
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_PRIOR = 0x21;
inline constexpr std::uint16_t VK_NEXT = 0x22;
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F12
inline constexpr std::uint16_t VK_F12 = 0x7B;
// The numeric keypad: VK_NUMPAD0 + n is its digit n.
inline constexpr std::uint16_t VK_NUMPAD0 = 0x60;
inline constexpr std::uint16_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint16_t VK_ADD = 0x6B;
inline constexpr std::uint16_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint16_t VK_DECIMAL = 0x6E;
inline constexpr std::uint16_t VK_DIVIDE = 0x6F;
// The punctuation keys, named by the key (the symbols are those of the US layout, unshifted and
// shifted).
inline constexpr std::uint16_t VK_OEM_1 = 0xBA;      // ; :
inline constexpr std::uint16_t VK_OEM_PLUS = 0xBB;   // = +
inline constexpr std::uint16_t VK_OEM_COMMA = 0xBC;  // , <
inline constexpr std::uint16_t VK_OEM_MINUS = 0xBD;  // - _
inline constexpr std::uint16_t VK_OEM_PERIOD = 0xBE; // . >
inline constexpr std::uint16_t VK_OEM_2 = 0xBF;      // / ?
inline constexpr std::uint16_t VK_OEM_3 = 0xC0;      // ` ~
inline constexpr std::uint16_t VK_OEM_4 = 0xDB;      // [ {
inline constexpr std::uint16_t VK_OEM_5 = 0xDC;      // \ |
inline constexpr std::uint16_t VK_OEM_6 = 0xDD;      // ] }
inline constexpr std::uint16_t VK_OEM_7 = 0xDE;      // ' "

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
VCL_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")

// What a field asks of the input method while it has the focus. imHanguel and imSHanguel switch it
// to Hangul, imAlpha and imSAlpha to Latin letters when the field gets the focus; imOpen and
// imClose open and close it, which for a Korean input method is the same Hangul and Latin;
// imDisable keeps it away from the field; imDontCare leaves it as the user had it. The Japanese
// and Chinese modes change nothing under the Korean input methods.
enum TImeMode : std::uint8_t {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};
VCL_ENUM(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira", "imSKata",
         "imKata", "imChinese", "imSHanguel", "imHanguel")

class TControl : public TComponent {
    VCL_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    // Leaves the parent; the peer widget goes with the control.
    ~TControl() override;

    // The control this one sits in. The parent does not own it (its owner does) but destroys it
    // when the parent itself is destroyed.
    [[nodiscard]] TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    // Bounds relative to the parent's client area; for a form, its screen position and outer size.
    [[nodiscard]] int Left() const { return FLeft; }
    [[nodiscard]] int Top() const { return FTop; }
    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }
    void SetLeft(int ALeft) { SetBounds(ALeft, FTop, FWidth, FHeight); }
    void SetTop(int ATop) { SetBounds(FLeft, ATop, FWidth, FHeight); }
    void SetWidth(int AWidth) { SetBounds(FLeft, FTop, AWidth, FHeight); }
    void SetHeight(int AHeight) { SetBounds(FLeft, FTop, FWidth, AHeight); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    [[nodiscard]] TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

    // The client area, in its own coordinates (Left and Top 0).
    [[nodiscard]] virtual TRect ClientRect() const;
    [[nodiscard]] int ClientWidth() const { return ClientRect().Width(); }
    [[nodiscard]] int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int AWidth);
    void SetClientHeight(int AHeight);

    [[nodiscard]] TAlign Align() const { return FAlign; }
    void SetAlign(TAlign AAlign);

    [[nodiscard]] bool Visible() const { return FVisible; }
    virtual void SetVisible(bool AVisible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent up to the window visible.
    [[nodiscard]] bool Showing() const;

    [[nodiscard]] bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool AEnabled);

    // Caption and Text are one string: labels, buttons and forms call it Caption, edits Text.
    [[nodiscard]] const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& ACaption) { SetText(ACaption); }
    [[nodiscard]] const std::string& Text() const { return FText; }
    void SetText(const std::string& AText);

    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor AColor);
    [[nodiscard]] bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool AParentColor);

    // Owned by the control; a description sets its properties ("Font.Name").
    [[nodiscard]] TFont* Font() const { return FFont.get(); }
    [[nodiscard]] bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool AParentFont);

    [[nodiscard]] const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AHint);
    [[nodiscard]] bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AShowHint);
    [[nodiscard]] bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool AParentShowHint);
    // ShowHint after ParentShowHint: whether the hint shows as a tool tip.
    [[nodiscard]] bool EffectiveShowHint() const;

    // What a click does: runs OnClick. Buttons extend it.
    virtual void Click();
    TNotifyEvent OnClick;

    // A control is nested in its parent in a description.
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* AParent) override;

    // Multiplies bounds (and a font given in pixels) by M / D, for a screen whose pixel density
    // differs from the one the control was designed at.
    virtual void ChangeScale(int M, int D);

protected:
    // Creates the peer widget as a child of AParams.ParentWidget (null for a top-level window)
    // and stores it in AParams.Widget. The default is a plain widget; controls override it (in
    // their .cpp files, through controls_p.h) to make the widget they need.
    virtual void CreatePeer(detail::TPeerParams& AParams);
    // The peer exists and has the common state (geometry, visibility, enabled, font, colour,
    // hint); push what only this kind of control has.
    virtual void InitPeer() {}
    // Tell the peer about a change; called only when the peer exists.
    virtual void TextChanged();
    virtual void FontChanged();
    virtual void ColorChanged();
    // The bounds changed (already pushed to the peer, if any).
    virtual void Resized() {}
    // Pushes the bounds to the peer; forms account for their frame and menu bar.
    virtual void PushBounds();
    // Pushes Visible to the peer; forms show and hide their window.
    virtual void PushVisible();

    void Loaded() override;

    // The colour the control paints with, after ParentColor; the font after ParentFont.
    [[nodiscard]] TColor EffectiveColor() const;

    // The peer widget exists.
    [[nodiscard]] bool PeerAllocated() const;

private:
    friend class detail::TControlAccess; // the Qt side creates, updates and tears down peers
    friend class TWinControl;            // children are inserted, aligned and destroyed by it

    void FontChangedHandler(TObject* Sender);
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentShowHintChanged();
    void RequestAlign();
    void PushHint();

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FText;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FUpdatingParentFont = false;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;

protected:
    // Owned by the control; created by the Qt side when the peer is first needed.
    std::unique_ptr<detail::TControlPeer> FPeer;
};

// A control without a window of its own on the platform; here it still has a peer widget, which
// paints it.
class TGraphicControl : public TControl {
    VCL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
};

class TWinControl : public TControl {
    VCL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // Destroys the child controls (those it is the parent of), then its peer widget.
    ~TWinControl() override;

    // The controls whose parent this is, in the order they were given it.
    [[nodiscard]] int ControlCount() const { return static_cast<int>(FControls.size()); }
    [[nodiscard]] TControl* Controls(int Index) const;
    [[nodiscard]] bool ContainsControl(const TControl* AControl) const;

    // The position in the parent's focus order, from 0; setting moves the others along.
    [[nodiscard]] int TabOrder() const;
    void SetTabOrder(int ATabOrder);
    [[nodiscard]] bool TabStop() const { return FTabStop; }
    void SetTabStop(bool ATabStop);
    // The child window controls in focus order.
    [[nodiscard]] std::vector<TWinControl*> TabList() const;

    void Loaded() override;

    // Whether the control, focused, takes the key AShortCut (a key code with scShift/scCtrl/scAlt)
    // itself, where the form's keyboard would give it elsewhere: Enter to the default button,
    // Escape to the cancel button, a dialog key to a parent (a grid's open cell editor keeps
    // Enter and Escape).
    [[nodiscard]] virtual bool WantsKey(std::uint16_t AShortCut) const {
        (void)AShortCut;
        return false;
    }
    // A key that the form's keyboard offers the focused control and then each of its parents, once
    // menus and action lists have not taken it: true when taken (a page control takes Ctrl+Tab).
    virtual bool DialogKey(std::uint16_t AShortCut) {
        (void)AShortCut;
        return false;
    }

    [[nodiscard]] virtual bool CanFocus() const;
    [[nodiscard]] bool Focused() const;
    virtual void SetFocus();

    // The peer widget exists; HandleNeeded creates it (and its parents').
    [[nodiscard]] bool HandleAllocated() const { return PeerAllocated(); }
    void HandleNeeded();

    // Re-does the alignment of the child controls; DisableAlign/EnableAlign bracket many changes.
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    [[nodiscard]] bool AlignDisabled() const { return FAlignLevel > 0; }

    void ChangeScale(int M, int D) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // The area aligned children share, in client coordinates; a panel leaves room for its bevel.
    virtual void AdjustClientRect(TRect& ARect) const { (void)ARect; }
    // Positions the aligned children inside ARect and shrinks it by what they take; AControl is
    // the child whose change caused it (it wins ties of position), or null.
    virtual void AlignControls(TControl* AControl, TRect& ARect);

private:
    friend class TControl;               // a child's changes re-align and re-order its parent
    friend class detail::TControlAccess; // peers of children are made and torn down with the parent's

    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void AlignChildren(TControl* AControl);
    void FixupTabList();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    int FWantedTabOrder = -1; // set while loading, applied once everything is read
    bool FTabStop = false;
    bool FAligning = false;
    int FAlignLevel = 0;
    bool FAlignPending = false;
};

// The two parts of a hint written "short|long": the short one shows as a tool tip, the long one
// where the application shows hints (a status bar). Without '|' both are the whole hint.
std::string GetShortHint(const std::string& AHint);
std::string GetLongHint(const std::string& AHint);

// The form that AControl sits in: the innermost one, or with ATopForm the window's own form
// (through forms embedded in others). Null when there is none.
TCustomForm* GetParentForm(const TControl* AControl, bool ATopForm = true);

} // namespace vcl
