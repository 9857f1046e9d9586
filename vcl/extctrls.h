// Panels, radio groups, bevels, images, splitters and timers.
#pragma once

#include "vcl/controls.h"
#include "vcl/stdctrls.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {

namespace detail {
struct TTimerPeer; // extctrls_timer.cpp: the Qt timer
} // namespace detail

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
VCL_ENUM(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")

// A container with a bevelled edge and a caption drawn in its middle.
class TPanel : public TWinControl {
    VCL_CLASS(TPanel, TWinControl)
public:
    explicit TPanel(TComponent* AOwner);

    [[nodiscard]] TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut ABevel);
    [[nodiscard]] TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut ABevel);
    [[nodiscard]] int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int AWidth);
    [[nodiscard]] int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AWidth);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    void AdjustClientRect(TRect& ARect) const override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

// A group of radio buttons, one per line of Items, of which at most one is checked.
class TRadioGroup : public TWinControl {
    VCL_CLASS(TRadioGroup, TWinControl)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    // Owned by the group; one button per line.
    [[nodiscard]] TStrings* Items() const { return FItems.get(); }
    // The checked button, -1 for none.
    [[nodiscard]] int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AIndex);
    [[nodiscard]] int Columns() const { return FColumns; }
    void SetColumns(int AColumns);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    void Resized() override;
    void FontChanged() override;
    void AdjustClientRect(TRect& ARect) const override;

private:
    void ItemsChanged(TObject* Sender);
    void BuildButtons();
    void ArrangeButtons();
    void PushChecked();
    void IndexFromPeer(int AIndex);

    std::unique_ptr<TStrings> FItems;
    int FItemIndex = -1;
    int FColumns = 1;
};

enum TBevelShape : std::uint8_t {
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};
VCL_ENUM(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
         "bsSpacer")
enum TBevelStyle : std::uint8_t { bsLowered, bsRaised };
VCL_ENUM(TBevelStyle, "bsLowered", "bsRaised")

// A sunken or raised box, frame or line that sets controls apart; it takes no input. A line lies
// along the edge its shape names; bsSpacer draws nothing.
class TBevel : public TGraphicControl {
    VCL_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);

    [[nodiscard]] TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape AShape);
    [[nodiscard]] TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle AStyle);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// A picture, in the layer's text form (see imglist.h): "Picture = [...]" in a description, with
// one picture of any size. By default it is drawn at its own size from the top left corner;
// Stretch fills the control with it, Proportional keeps its shape while it is made to fit (and
// shrinks a picture that is too large even without Stretch), Center puts it in the middle.
class TImage : public TGraphicControl {
    VCL_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    // Owned by the image; a change shows at once.
    [[nodiscard]] TPicture* Picture() const { return FPicture.get(); }
    // The picture's text, which a description assigns; owned by the image. A text the picture
    // refuses is put back as it was.
    [[nodiscard]] TStrings* PictureText() const { return FPictureText.get(); }
    [[nodiscard]] bool Stretch() const { return FStretch; }
    void SetStretch(bool AStretch);
    [[nodiscard]] bool Center() const { return FCenter; }
    void SetCenter(bool ACenter);
    [[nodiscard]] bool Proportional() const { return FProportional; }
    void SetProportional(bool AProportional);
    // The control takes the picture's size.
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AAutoSize);

    // Where the picture is drawn, in client coordinates.
    [[nodiscard]] TRect DestRect() const;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    void Resized() override;
    // A description's picture is read once everything else is set, so that a fault in it is
    // named by the line of the description that holds it.
    void Loaded() override;

private:
    void PictureChanged(TObject* Sender);
    void PictureTextChanged(TObject* Sender);
    void ReadPictureText();
    void PushPicture();
    void PushPlacement();
    void AdjustSize();

    std::unique_ptr<TPicture> FPicture;
    std::unique_ptr<TStrings> FPictureText;
    bool FSyncingText = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FAutoSize = false;
};

enum TResizeStyle : std::uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
VCL_ENUM(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern")

// Whether a splitter may give its control ANewSize; the handler may change the size.
using TCanResizeEvent = TEvent<void(TObject* Sender, int& NewSize, bool& Accept)>;

// A bar that a person drags to resize the control aligned next to it: the control before it along
// the same edge (a splitter with alLeft resizes the alLeft control at its left). The control keeps
// MinSize, and so does the room left for the others; dragged below MinSize, with AutoSnap the
// control folds away (size 0). With rsUpdate the control follows the pointer; with rsLine and
// rsPattern a line shows where it will end, and it is resized when the button is let go; with
// rsNone it is too, without the line. OnMoved fires after each resize.
class TSplitter : public TGraphicControl {
    VCL_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);
    // A drag under way ends without resizing.
    ~TSplitter() override;

    [[nodiscard]] int MinSize() const { return FMinSize; }
    void SetMinSize(int AMinSize);
    [[nodiscard]] TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle AStyle) { FResizeStyle = AStyle; }
    [[nodiscard]] bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool AAutoSnap) { FAutoSnap = AAutoSnap; }
    [[nodiscard]] bool Beveled() const { return FBeveled; }
    void SetBeveled(bool ABeveled);

    // The control the splitter resizes now, or null.
    [[nodiscard]] TControl* ResizeControl() const;

    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    void Resized() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // A drag from the pointer's position along the splitter's axis (parent coordinates).
    void StartSizing(int APosition);
    void MoveSizing(int APosition);
    void StopSizing(bool AApply);
    [[nodiscard]] int SizeAt(int APosition) const;
    void Apply(int ASize);
    [[nodiscard]] bool Vertical() const; // a bar across the parent's height (alLeft, alRight)

    int FMinSize = 30;
    TResizeStyle FResizeStyle = rsPattern;
    bool FAutoSnap = true;
    bool FBeveled = false;
    // While dragging:
    TControl* FControl = nullptr; // the control being resized (a child of the same parent)
    int FDownPosition = 0;
    int FStartSize = 0;
    int FMaxSize = 0;
    int FNewSize = 0;
};

// Runs OnTimer every Interval milliseconds while Enabled, from the message loop. An Interval of 0
// runs nothing. A timer that is disabled or destroyed never fires again, not even for a period
// that had passed already.
class TTimer : public TComponent {
    VCL_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled);
    [[nodiscard]] unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned AInterval);

    TNotifyEvent OnTimer;

protected:
    // What each period does: OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    std::unique_ptr<detail::TTimerPeer> FPeer;
};

// Registers the unit's classes with the class registry, so that descriptions can create them by
// name. Called once by InitPlatform.
void RegisterExtCtrlsClasses();

} // namespace vcl
