// Panels and radio groups.
#pragma once

#include "vcl/controls.h"
#include "vcl/stdctrls.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {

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

} // namespace vcl
