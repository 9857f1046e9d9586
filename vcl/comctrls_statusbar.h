// Status bars (part of the comctrls unit; include "vcl/comctrls.h").
#pragma once

#include "vcl/controls.h"
#include "vcl/stdctrls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

class TStatusBar;

enum TStatusPanelBevel : std::uint8_t { pbNone, pbLowered, pbRaised };
VCL_ENUM(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")

// One panel of a status bar: Width pixels wide (the last panel takes the rest of the bar), its
// Text at its Alignment. A description nests it in its status bar ("Panel1: TStatusPanel {...}");
// its owner owns it, and the bar lists it until it goes.
class TStatusPanel : public TComponent {
    VCL_CLASS(TStatusPanel, TComponent)
public:
    // AOwner (may be null) owns the panel; it shows once a status bar holds it.
    explicit TStatusPanel(TComponent* AOwner);
    // Leaves its status bar.
    ~TStatusPanel() override;

    [[nodiscard]] const std::string& Text() const { return FText; }
    void SetText(const std::string& AText);
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int AWidth);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);
    [[nodiscard]] TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel ABevel);

    // The status bar that holds it (not owned), or null; its position there, or -1.
    [[nodiscard]] TStatusBar* StatusBar() const { return FStatusBar; }
    [[nodiscard]] int Index() const;

    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    // Only a status bar holds a panel.
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TStatusBar;
    void Changed();

    TStatusBar* FStatusBar = nullptr;
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
};

// The panels of a status bar, left to right.
class TStatusPanels {
public:
    explicit TStatusPanels(TStatusBar& ABar) : FBar(ABar) {}
    TStatusPanels(const TStatusPanels&) = delete;
    TStatusPanels& operator=(const TStatusPanels&) = delete;

    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // EListError for an index out of bounds.
    [[nodiscard]] TStatusPanel* Items(int Index) const;
    [[nodiscard]] TStatusPanel* operator[](int Index) const { return Items(Index); }
    // A new panel at the end, owned by the status bar.
    TStatusPanel* Add();
    // Destroys the panel at Index (whoever owns it); EListError for an index out of bounds.
    void Delete(int Index);
    // Destroys every panel.
    void Clear();

private:
    friend class TStatusBar;
    friend class TStatusPanel;
    TStatusBar& FBar;
    std::vector<TStatusPanel*> FItems;
};

// A bar along the bottom of a form (Align alBottom unless set) that shows its panels, or one text
// over its whole width with SimplePanel (or while it has no panels). With SizeGrip, in a window
// that can be resized, a grip at its right end resizes the window.
//
// With AutoHint the application's hint (the long part of the hint of the control or menu item
// under the pointer, or of the control with the keyboard) shows there: OnHint runs instead where
// assigned; otherwise the hint becomes SimpleText with SimplePanel or no panels, else the text of
// the first panel. The application hands its hint to the status bars of the active form, then
// of the main form, unless Application->OnHint is assigned.
class TStatusBar : public TWinControl {
    VCL_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    // Destroys the panels it owns and lets go of the others.
    ~TStatusBar() override;

    // Owned by the status bar.
    [[nodiscard]] TStatusPanels* Panels() const { return FPanels.get(); }
    [[nodiscard]] bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool ASimplePanel);
    [[nodiscard]] const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& AText);
    [[nodiscard]] bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool ASizeGrip);
    [[nodiscard]] bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool AAutoHint) { FAutoHint = AAutoHint; }

    // What the application does with its hint AHint (see AutoHint): false without AutoHint.
    bool ExecuteHint(const std::string& AHint);

    TNotifyEvent OnHint;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    void Resized() override;

private:
    friend class TStatusPanel;
    friend class TStatusPanels;
    void InsertPanel(TStatusPanel* APanel);
    void RemovePanel(TStatusPanel* APanel);
    // Makes the peer's labels for the panels and places them.
    void PushPanels();
    void ArrangePanels();

    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
    bool FSizeGrip = true;
    bool FAutoHint = false;
};

// Registers the status bar's classes with the class registry. Called once by InitPlatform.
void RegisterStatusBarClasses();

} // namespace vcl
