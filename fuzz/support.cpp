/*
 * Gives the description targets their platform, their input as text and their checks. A target
 * starts the platform first, then turns the bytes into text and tests what the reader made of it.
 * A misplaced fault ends in Fail, which prints and aborts; the form and tree comparisons only
 * answer yes or no, and the target decides.
 */
#include "support.h"

#include "vcl/vclinit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

bool TFuzzForm::FieldsAreNull() const {
    return Button1 == nullptr && Edit1 == nullptr && MainMenu1 == nullptr;
}

// Comparing with FindComponent as well as null catches a field bound to the wrong component.
bool TFuzzForm::FieldsAreBound() const {
    return Button1 != nullptr && Button1 == FindComponent("Button1") && Edit1 != nullptr &&
           Edit1 == FindComponent("Edit1") && MainMenu1 != nullptr && MainMenu1 == FindComponent("MainMenu1");
}

VCL_PUBLISH(TFuzzForm) {
    p.Field("Button1", &TFuzzForm::Button1);
    p.Field("Edit1", &TFuzzForm::Edit1);
    p.Field("MainMenu1", &TFuzzForm::MainMenu1);
    p.Method<&TFuzzForm::Button1Click>("Button1Click");
    p.Method<&TFuzzForm::FormClose>("FormClose");
    p.Method<&TFuzzForm::FormCloseQuery>("FormCloseQuery");
}

void StartPlatform() {
    static bool started = false;
    if (started)
        return;
    started = true;
    // Must come before InitPlatform, since Qt picks its platform plugin when the application is
    // made. The last argument 0 keeps a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt keeps argc and argv, and takes out what it knows: libFuzzer's own are not its to see.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    vcl::InitPlatform(argc, argv);
    vcl::RegisterClass(vcl::classid<TFuzzForm>());
}

std::string TextOf(const std::uint8_t* AData, std::size_t ASize) {
    std::string text(ASize, '\0');
    for (std::size_t i = 0; i < ASize; ++i)
        text[i] = static_cast<char>(AData[i]);
    return text;
}

void Fail(const std::string& AWhat, std::string_view AText) {
    // The precision bounds the print, as a string_view need not end in a null. A zero byte within
    // the text ends the print early, while the byte count covers the whole.
    std::fprintf(stderr, "\n*** %s\n*** in a text of %zu bytes:\n%.*s\n*** end of the text\n", AWhat.c_str(),
                 AText.size(), static_cast<int>(AText.size()), AText.data());
    std::abort();
}

namespace {
// The lines of AText, each as the characters it holds (code points: bytes that do not continue one).
std::vector<int> LineLengths(std::string_view AText) {
    // Starts with one empty line, so an empty text has one line, and "ab\r\nc\n" gives lengths 2,
    // 1 and 0.
    std::vector<int> lengths{0};
    std::size_t i = AText.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n')
                ++i;
            lengths.push_back(0);
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++lengths.back();
        }
    }
    return lengths;
}
} // namespace

void RequireWithinText(int ALine, int AColumn, std::string_view AText, const std::string& AFault) {
    const std::vector<int> lengths = LineLengths(AText);
    if (ALine < 1 || static_cast<std::size_t>(ALine) > lengths.size())
        Fail("a fault names line " + std::to_string(ALine) + " of a text of " +
                 std::to_string(lengths.size()) + " lines: " + AFault,
             AText);
    const int length = lengths[static_cast<std::size_t>(ALine - 1)];
    // Column 0 stands for an unknown column. On the line "abc" columns 0 to 4 pass, 4 being just
    // past the end, and 5 fails.
    if (AColumn < 0 || AColumn > length + 1)
        Fail("a fault names column " + std::to_string(AColumn) + " of line " + std::to_string(ALine) +
                 ", which has " + std::to_string(length) + " characters: " + AFault,
             AText);
}

namespace {
bool SameValue(const vcl::TDescValue& A, const vcl::TDescValue& B) {
    if (A.Kind != B.Kind || A.Integer != B.Integer || A.Text != B.Text || A.Items.size() != B.Items.size())
        return false;
    for (std::size_t i = 0; i < A.Items.size(); ++i)
        if (!SameValue(A.Items[i], B.Items[i]))
            return false;
    return true;
}
} // namespace

// Properties and children are compared by position, so the same ones in another order make a
// different tree.
bool SameTree(const vcl::TDescObject& A, const vcl::TDescObject& B) {
    if (A.Name != B.Name || A.ClassName != B.ClassName || A.Properties.size() != B.Properties.size() ||
        A.Children.size() != B.Children.size())
        return false;
    for (std::size_t i = 0; i < A.Properties.size(); ++i)
        if (A.Properties[i].Path != B.Properties[i].Path ||
            !SameValue(A.Properties[i].Value, B.Properties[i].Value))
            return false;
    for (std::size_t i = 0; i < A.Children.size(); ++i)
        if (!SameTree(A.Children[i], B.Children[i]))
            return false;
    return true;
}

} // namespace fuzz
