// What the description targets share: the platform, the fuzzer's own form, and the checks that must
// hold whatever the input is. A check that fails prints what it saw and aborts, which libFuzzer
// reports as a finding with the input that caused it.
#pragma once

#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A form of the fuzzer's own: published fields that a description must fill, and handlers of three
// shapes that it may name. The seeds name them.
class TFuzzForm : public vcl::TForm {
    VCL_CLASS(TFuzzForm, vcl::TForm)
public:
    using vcl::TForm::TForm;

    vcl::TButton* Button1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    vcl::TMainMenu* MainMenu1 = nullptr;

    int Calls = 0;
    void Button1Click(vcl::TObject* /*Sender*/) { ++Calls; }
    void FormClose(vcl::TObject* /*Sender*/, vcl::TCloseAction& /*Action*/) { ++Calls; }
    void FormCloseQuery(vcl::TObject* /*Sender*/, bool& /*CanClose*/) { ++Calls; }

    // Every published field is null (after a failed reading) or every one holds the component of
    // its name (after a good one).
    [[nodiscard]] bool FieldsAreNull() const;
    [[nodiscard]] bool FieldsAreBound() const;
};

// Starts the offscreen platform (once) and registers TFuzzForm beside the layer's classes.
void StartPlatform();

// The input as text.
std::string TextOf(const std::uint8_t* AData, std::size_t ASize);

// Prints AWhat and what was seen, and aborts.
[[noreturn]] void Fail(const std::string& AWhat, std::string_view AText);

// A fault's place lies within the text: its line is one of the text's lines (ends counted as the
// reader counts them: LF, CRLF and a lone CR), and its column, where known, is on that line or just
// past its end.
void RequireWithinText(int ALine, int AColumn, std::string_view AText, const std::string& AFault);

// The same tree, lines and columns aside.
bool SameTree(const vcl::TDescObject& A, const vcl::TDescObject& B);

} // namespace fuzz
