// Standard controls: labels, edit fields, memos, push buttons, check boxes, radio buttons, group
// boxes, combo boxes and list boxes.
#pragma once

#include "vcl/controls.h"
#include "vcl/forms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

namespace detail {
class TEditAccess; // stdctrls.cpp: the widget's way into its field
} // namespace detail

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
    // system as a hint.
    [[nodiscard]] const std::string& ImeName() const { return FImeName; }
    void SetImeName(const std::string& AImeName);
    // The mode the input method is put in when the field gets the focus (imDontCare: as the user
    // had it; imDisable: none composes). A masked field never takes an input method.
    [[nodiscard]] TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode AImeMode);
    [[nodiscard]] bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool AAutoSelect) { FAutoSelect = AAutoSelect; }

    void SelectAll();

    // Fires whenever the text changes, by the user or by the program.
    TNotifyEvent OnChange;
    // What the input method is composing in the field and has not handed over yet (the syllable
    // being typed), shown at the caret but not part of Text; always empty for a field that masks
    // its text. It is up to date when OnChange fires for text that the input method hands over.
    [[nodiscard]] const std::string& PreeditText() const { return FPreeditText; }
    // Fires whenever PreeditText changes.
    TNotifyEvent OnPreeditChange;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    virtual void Change();

private:
    friend class detail::TEditAccess;
    void TextFromPeer(const std::string& AText);

    std::string FPasswordChar;
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    std::string FImeName;
    std::string FPreeditText;
    TImeMode FImeMode = imDontCare;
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

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
VCL_ENUM(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

// A box that a click, the space bar or its accelerator ticks and clears. Alignment says on which
// side of the box the caption stands: taRightJustify (the default) puts it to the right.
//
// OnClick fires whenever State changes, whether a person or the program changed it (not while
// the check box is being read from its description).
class TCheckBox : public TWinControl {
    VCL_CLASS(TCheckBox, TWinControl)
public:
    explicit TCheckBox(TComponent* AOwner);

    [[nodiscard]] bool Checked() const { return FState == cbChecked; }
    // True gives cbChecked, false cbUnchecked.
    void SetChecked(bool AChecked) { SetState(AChecked ? cbChecked : cbUnchecked); }
    [[nodiscard]] TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState AState);
    // A person's clicks also pass through cbGrayed (unchecked, grayed, checked). The program may
    // set cbGrayed either way.
    [[nodiscard]] bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool AAllowGrayed);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);

    // What a person's click does: the next state, then OnClick (through SetState).
    virtual void Toggle();

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;

private:
    void PushState();

    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

// One choice of several: the radio buttons with the same parent form a group, of which at most
// one is checked. Checking one clears the others. OnClick fires when a button becomes checked,
// by a person or by the program; clearing one, or clicking the checked one, is no click.
//
// Tab reaches a group at its checked button (at its first one while none is checked) and leaves
// it at once; the arrow keys move through the group and check the button they reach.
class TRadioButton : public TWinControl {
    VCL_CLASS(TRadioButton, TWinControl)
public:
    explicit TRadioButton(TComponent* AOwner);
    // The group's tab stop moves to the button left checked, or to its first.
    ~TRadioButton() override;

    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool AChecked);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);

    void SetParent(TWinControl* AParent) override;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    void Loaded() override;

private:
    void PushChecked();
    void MoveInGroup(bool AForward);
    // The radio buttons that share this one's parent, this one included, in focus order.
    [[nodiscard]] std::vector<TRadioButton*> Group() const;
    // Only the checked button of the group is a tab stop; the first while none is checked.
    static void UpdateTabStops(const std::vector<TRadioButton*>& AGroup);

    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
};

// A frame with a caption at its top that holds other controls; the controls aligned in it stay
// inside the frame, below the caption. Its accelerator focuses its first control.
class TGroupBox : public TWinControl {
    VCL_CLASS(TGroupBox, TWinControl)
public:
    explicit TGroupBox(TComponent* AOwner);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void TextChanged() override;
    void AdjustClientRect(TRect& ARect) const override;
};

enum TComboBoxStyle : std::uint8_t { csDropDown, csDropDownList };
VCL_ENUM(TComboBoxStyle, "csDropDown", "csDropDownList")

// A field with a list that drops down to choose a line from. With csDropDown (the default) a
// person may also type any text; with csDropDownList only the lines can be chosen.
//
// A choice from the list (by the mouse or the arrow keys) sets ItemIndex and Text, then fires
// OnClick and then OnSelect, or OnChange where no OnSelect is assigned; typing fires OnChange.
// The program's changes of Text, ItemIndex and Items fire nothing.
class TComboBox : public TWinControl {
    VCL_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    [[nodiscard]] TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle AStyle);
    // Owned by the combo box; changes show at once. With Sorted the lines keep themselves in
    // order (ignoring the case of letters).
    [[nodiscard]] TStrings* Items() const { return FItems.get(); }
    // The chosen line, -1 for none. Setting it shows the line as Text; typed text that equals a
    // line makes that line the chosen one.
    [[nodiscard]] int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AIndex);
    [[nodiscard]] bool Sorted() const { return FSorted; }
    void SetSorted(bool ASorted);
    // The lines the dropped list shows before it scrolls.
    [[nodiscard]] int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int ACount);
    // The longest text a person may type; 0: no limit.
    [[nodiscard]] int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AMaxLength);
    [[nodiscard]] bool DroppedDown() const;
    void SetDroppedDown(bool ADroppedDown);
    [[nodiscard]] const std::string& ImeName() const { return FImeName; }
    void SetImeName(const std::string& AImeName) { FImeName = AImeName; }
    // As an edit field's, for the text a person types (csDropDown).
    [[nodiscard]] TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode AImeMode);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    // Before the list drops down (it may still fill Items) and after it has closed.
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    // A description may give ItemIndex or Text before Items: the choice is made now.
    void Loaded() override;

private:
    void ItemsChanged(TObject* Sender);
    void SortItems();
    void PushItems();
    void PushText();
    void SelectedFromPeer(int AIndex);
    void TypedFromPeer(const std::string& AText);
    [[nodiscard]] int IndexOfText(const std::string& AText) const;

    TComboBoxStyle FStyle = csDropDown;
    std::unique_ptr<TStrings> FItems;
    int FItemIndex = -1;
    int FLoadedIndex = -2; // an ItemIndex given while loading; -2: none
    bool FSorted = false;
    bool FSorting = false;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    std::string FImeName;
    TImeMode FImeMode = imDontCare;
    bool FFromPeer = false;
};

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
VCL_ENUM(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

// A field of many lines. Lines and Text are the same text: Text is the lines joined by "\n"
// (a final line break adds no line). OnChange fires whenever the text changes, by a person or
// by the program, as an edit field's does.
//
// With WantReturns (the default) Enter breaks the line, otherwise it goes to the form (its
// default button) and Ctrl+Enter breaks the line. With WantTabs Tab types a tab, otherwise (the
// default) it moves the focus on.
class TMemo : public TWinControl {
    VCL_CLASS(TMemo, TWinControl)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    // Owned by the memo; changes show at once.
    [[nodiscard]] TStrings* Lines() const { return FLines.get(); }
    [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle AScrollBars);
    // Long lines wrap at the memo's width (the default); otherwise they scroll sideways.
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AWordWrap);
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly);
    // The most characters the text may hold, line breaks counted as one; 0: no limit. A person's
    // typing and pasting stop there; the program may set a longer text.
    [[nodiscard]] int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AMaxLength);
    [[nodiscard]] bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool AWantReturns) { FWantReturns = AWantReturns; }
    [[nodiscard]] bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AWantTabs);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AAlignment);
    [[nodiscard]] const std::string& ImeName() const { return FImeName; }
    void SetImeName(const std::string& AImeName) { FImeName = AImeName; }
    // As an edit field's.
    [[nodiscard]] TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode AImeMode);

    void SelectAll();
    void Clear() { SetText(std::string()); }

    // Enter, with WantReturns.
    [[nodiscard]] bool WantsKey(std::uint16_t AShortCut) const override;

    TNotifyEvent OnChange;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    virtual void Change();

private:
    void LinesChanged(TObject* Sender);
    void TextFromPeer(const std::string& AText);
    void PushLook();

    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FReadOnly = false;
    int FMaxLength = 0;
    bool FWantReturns = true;
    bool FWantTabs = false;
    TAlignment FAlignment = taLeftJustify;
    std::string FImeName;
    TImeMode FImeMode = imDontCare;
    bool FFromPeer = false;
    bool FSyncing = false;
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

// Registers the unit's classes with the class registry, so that descriptions can create them by
// name. Called once by InitPlatform.
void RegisterStdCtrlsClasses();

} // namespace vcl
