// Tool bars and tool buttons, and the registration of the command classes (actions, menus, tool
// bars, image lists) with the class registry.
#pragma once

#include "vcl/actnlist.h"
#include "vcl/comctrls_bars.h"
#include "vcl/comctrls_datetime.h"
#include "vcl/comctrls_listview.h"
#include "vcl/comctrls_pages.h"
#include "vcl/comctrls_statusbar.h"
#include "vcl/comctrls_treeview.h"
#include "vcl/controls.h"
#include "vcl/imglist.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace vcl {

class TToolBar;

enum TToolButtonStyle : std::uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
VCL_ENUM(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider")

// One button of a tool bar (its Parent). Its peer is a real push button (a separator: a line).
class TToolButton : public TGraphicControl, public TActionClient {
    VCL_CLASS(TToolButton, TGraphicControl)
public:
    // AOwner (may be null) owns the button; it shows once a tool bar is its parent.
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    // A separator is a gap of its own Width (8 unless set) that cannot be clicked.
    [[nodiscard]] TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle AStyle);
    [[nodiscard]] bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
    // An index into the tool bar's Images; -1 is no image.
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AImageIndex);
    // Pressed in (a tbsCheck button that is checked).
    [[nodiscard]] bool Down() const { return FDown; }
    void SetDown(bool ADown);

    // The action the button shows and executes (not owned; null when none); see TMenuItem::Action.
    [[nodiscard]] TBasicAction* Action() const { return FActionLink.Action(); }
    void SetAction(TBasicAction* AAction);

    // With an action that has a handler, executes the action (the action is the Sender);
    // otherwise OnClick. A tbsCheck button toggles Down first.
    void Click() override;

    // A tool bar puts a button that newly becomes its child in front of all the buttons it holds.
    void SetParent(TWinControl* AParent) override;
    void SetVisible(bool AVisible) override;

    // The position on its tool bar, left to right, or -1.
    [[nodiscard]] int Index() const;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    void FontChanged() override;

private:
    friend class TToolBar;
    // The width the peer needs for its image and caption; 0 without a peer.
    [[nodiscard]] int NaturalWidth() const;
    void SizeChanged();
    void ActionChanged(const TCustomAction& AAction, TActionChange AWhat) override;
    [[nodiscard]] TToolBar* ToolBar() const;
    void PushLook();

    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
    bool FDown = false;
    TActionLink FActionLink{this};
};

// A row of tool buttons along the top of its parent (Align alTop unless set), laid out left to
// right in their order: ButtonWidth by ButtonHeight each, separators their own width. With
// ShowCaptions every button is as wide as the widest caption needs, ButtonWidth at least. With
// Wrapable (the default) a button that no longer fits the bar's width starts a new row; a
// separator stays at the end of its row.
class TToolBar : public TWinControl {
    VCL_CLASS(TToolBar, TWinControl)
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    // The buttons whose parent the tool bar is, left to right.
    [[nodiscard]] int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    // EListError for an index out of bounds.
    [[nodiscard]] TToolButton* Buttons(int Index) const;

    [[nodiscard]] int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int AWidth);
    [[nodiscard]] int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int AHeight);
    // The height follows the buttons.
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AAutoSize);
    // Buttons that do not fit the width go on to further rows, which AutoSize makes room for.
    [[nodiscard]] bool Wrapable() const { return FWrapable; }
    void SetWrapable(bool AWrapable);
    // The rows the visible buttons take; 0 without any.
    [[nodiscard]] int RowCount() const { return FRowCount; }
    // Each button shows its caption under its image.
    [[nodiscard]] bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool AShowCaptions);
    // Buttons are drawn raised only under the mouse.
    [[nodiscard]] bool Flat() const { return FFlat; }
    void SetFlat(bool AFlat);
    // Where the buttons take their images from. Not owned; cleared when it goes.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AImages);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void AlignControls(TControl* AControl, TRect& ARect) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* AButton);
    void RemoveButton(TToolButton* AButton);
    // Places the buttons left to right, row by row, and lets AutoSize follow them (AdjustHeight).
    // The parent's alignment takes the height the bar has after its own layout, so the height may
    // change while the parent aligns it (a narrower bar needs more rows).
    void LayoutButtons();
    void AdjustHeight();
    // Puts the buttons' widgets in the buttons' order among the bar's children, which is the
    // order assistive technology reads them in; where they show is LayoutButtons' business.
    void StackButtons();
    [[nodiscard]] int ButtonsWidth() const;
    void ButtonsLookChanged();

    std::deque<TToolButton*> FButtons; // a button placed later goes in front
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    int FRowCount = 0;
    bool FAutoSize = false;
    bool FWrapable = true;
    bool FShowCaptions = false;
    bool FFlat = false;
    TCustomImageList* FImages = nullptr;
    TChangeLink FImageChangeLink;
};

// Registers the classes of actions, menus, tool bars and image lists with the class registry,
// so that descriptions can create them by name. Called once by InitPlatform.
void RegisterCommandClasses();

// Registers the common controls that descriptions create by name: page controls and their sheets,
// list views with their columns and items, tree views, date pickers, progress and track bars
// (comctrls_*.h). Called once by InitPlatform.
void RegisterComCtrlsClasses();

} // namespace vcl
