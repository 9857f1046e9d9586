// Standard controls: labels, edit fields, push buttons and list boxes.
#pragma once

#include "vcl/controls.h"
#include "vcl/forms.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

// A line of text. With AutoSize (the default) it sizes itself to its caption.
class TLabel : public TGraphicControl {
    VCL_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);

    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AAutoSize);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AWordWrap);
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool ATransparent) { FTransparent = ATransparent; }
    // The control that the label's accelerator focuses and that the label names for assistive
    // technology. Not owned; cleared when it goes.
    [[nodiscard]] TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* AControl);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    void FontChanged() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void AdjustBounds();
    void PushBuddy();

    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    bool FTransparent = false;
    TWinControl* FFocusControl = nullptr;
};

// A one-line edit field.
class TEdit : public TWinControl {
    VCL_CLASS(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* AOwner);

    // A non-empty PasswordChar (one character) masks every character of the text; the mask
    // shown is the system's own password echo.
    [[nodiscard]] const std::string& PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(const std::string& AChar);
    // 0: no limit.
    [[nodiscard]] int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AMaxLength);
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly);
    // The input method the field asks for while it has the focus; kept, and handed to the
    // system as a hint. Input methods stay enabled on the field in any case.
    [[nodiscard]] const std::string& ImeName() const { return FImeName; }
    void SetImeName(const std::string& AImeName);
    [[nodiscard]] bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool AAutoSelect) { FAutoSelect = AAutoSelect; }

    void SelectAll();

    // Fires whenever the text changes, by the user or by the program.
    TNotifyEvent OnChange;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    virtual void Change();

private:
    void TextFromPeer(const std::string& AText);

    std::string FPasswordChar;
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    std::string FImeName;
    bool FFromPeer = false;
};

// A push button. A click first sets the form's ModalResult to the button's, then runs OnClick.
// Enter in the form presses the Default button; Escape presses a button whose Cancel is true.
class TButton : public TWinControl {
    VCL_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);

    [[nodiscard]] bool Default() const { return FDefault; }
    void SetDefault(bool ADefault);
    [[nodiscard]] bool Cancel() const { return FCancel; }
    void SetCancel(bool ACancel) { FCancel = ACancel; }
    [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult AResult) { FModalResult = AResult; }

    void Click() override;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// A list of lines to choose one from.
class TListBox : public TWinControl {
    VCL_CLASS(TListBox, TWinControl)
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    // Owned by the list box; changes show at once.
    [[nodiscard]] TStrings* Items() const { return FItems.get(); }
    [[nodiscard]] int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AItemHeight);
    // The selected line, -1 for none.
    [[nodiscard]] int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AIndex);
    [[nodiscard]] const std::string& ImeName() const { return FImeName; }
    void SetImeName(const std::string& AImeName) { FImeName = AImeName; }

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}

private:
    void ItemsChanged(TObject* Sender);
    void PushItems();
    void IndexFromPeer(int AIndex);

    std::unique_ptr<TStrings> FItems;
    int FItemHeight = 13;
    int FItemIndex = -1;
    std::string FImeName;
};

} // namespace vcl
