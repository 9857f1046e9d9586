// Common controls, part of comctrls: page controls and their tab sheets.
#pragma once

#include "vcl/controls.h"

#include <cstdint>
#include <vector>

namespace vcl {

class TPageControl;

enum TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };
VCL_ENUM(TTabPosition, "tpTop", "tpBottom", "tpLeft", "tpRight")

// Before the page changes: clearing AllowChange keeps the page that is shown.
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

// One page of a page control (its parent), with a tab that shows the sheet's Caption. Only the
// active page is shown; a sheet fills the page control's display area whatever its bounds say.
class TTabSheet : public TWinControl {
    VCL_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    // Leaves its page control, whose next page becomes active if this one was.
    ~TTabSheet() override;

    // The page control this sheet is a page of (its parent), or null.
    [[nodiscard]] TPageControl* PageControl() const;
    void SetPageControl(TPageControl* APageControl);
    // The position among the page control's pages; setting it moves the page and its tab.
    [[nodiscard]] int PageIndex() const;
    void SetPageIndex(int AIndex);
    // The position among the tabs shown, or -1 for a page without a tab.
    [[nodiscard]] int TabIndex() const;
    // Without a tab the page cannot be chosen by the user; an active page that loses its tab gives
    // way to the next one.
    [[nodiscard]] bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool ATabVisible);

    // A page control as parent makes the sheet one of its pages, the last.
    void SetParent(TWinControl* AParent) override;

    // The page becomes the one shown, and stops being it.
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void TextChanged() override;

private:
    friend class TPageControl;
    bool FTabVisible = true;
};

// Pages on top of each other, one shown at a time, chosen by their tabs: a click, the arrow keys on
// the tabs, or Ctrl+Tab and Ctrl+Shift+Tab wherever the focus is on the page control. The user's
// change asks OnChanging first and runs OnChange after; the program's (ActivePage, ActivePageIndex,
// TabIndex) runs neither, SelectNextPage both.
class TPageControl : public TWinControl {
    VCL_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    [[nodiscard]] int PageCount() const { return static_cast<int>(FPages.size()); }
    // EListError for an index out of bounds.
    [[nodiscard]] TTabSheet* Pages(int AIndex) const;
    // The page shown, or null. Not owned. A sheet of another page control is refused
    // (EInvalidOperation).
    [[nodiscard]] TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* APage);
    [[nodiscard]] int ActivePageIndex() const;
    void SetActivePageIndex(int AIndex);
    // The active page's position among the tabs shown, -1 for none.
    [[nodiscard]] int TabIndex() const;
    void SetTabIndex(int AIndex);
    [[nodiscard]] TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition APosition);

    // The page after (before) ACurrent, going round; with ACheckTabVisible only pages with a tab.
    // Null when there is none.
    [[nodiscard]] TTabSheet* FindNextPage(TTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible) const;
    // Goes to the next (previous) page with a tab as the user would: OnChanging, then OnChange.
    void SelectNextPage(bool AGoForward, bool ACheckTabVisible = true);

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages.
    bool DialogKey(std::uint16_t AShortCut) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    // Whether the page may change now: OnChanging.
    virtual bool CanChange();
    // The page changed by the user: OnChange.
    virtual void Change();

    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void Resized() override;
    void FontChanged() override;
    void Loaded() override;
    void AdjustClientRect(TRect& ARect) const override;
    void AlignControls(TControl* AControl, TRect& ARect) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* APage);
    void RemovePage(TTabSheet* APage);
    void PageMoved(TTabSheet* APage, int AIndex);
    // Shows APage and hides the page shown before; the focus goes along when it was on that page.
    void ChangeActivePage(TTabSheet* APage);
    // A user's change to APage: asks, changes, tells. False when refused.
    bool ChangeByUser(TTabSheet* APage);
    void TabChosenInPeer(int ATab);
    void TabsChanged();
    void PushTabs();
    [[nodiscard]] std::vector<TTabSheet*> TabbedPages() const;
    [[nodiscard]] int TabBarExtent() const;

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabPosition FTabPosition = tpTop;
};

} // namespace vcl
