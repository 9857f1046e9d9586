// The text of a description: parsing, printing the tree back, and the check against the class
// tables. A parsed tree printed back parses to the same tree, and printing that gives the same
// text; every fault, of the text or of the check, names a place within the text.
#include "support.h"

#include <cstddef>
#include <cstdint>

using namespace vcl;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::StartPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    const std::string text = fuzz::TextOf(AData, ASize);
    const TDescription source{"fuzz.form", text};
    try {
        const TDescObject tree = ParseDescription(source);
        const std::string printed = PrintDescription(tree);
        try {
            const TDescObject again = ParseDescription(TDescription{"printed.form", printed});
            if (!fuzz::SameTree(tree, again))
                fuzz::Fail("the printed tree parses to another tree; printed:\n" + printed, text);
            if (PrintDescription(again) != printed)
                fuzz::Fail("the printed tree prints otherwise a second time; printed:\n" + printed, text);
        } catch (const EDescriptionError& e) {
            fuzz::Fail("the printed tree does not parse: " + e.Message() + "; printed:\n" + printed, text);
        }
    } catch (const EDescriptionError& e) {
        fuzz::RequireWithinText(e.Line(), e.Column(), text, e.Message());
    }
    // Against the registry's class of the root, and against the fuzzer's form, which has fields and
    // handlers to match.
    for (const TClass rootClass : {TClass{nullptr}, classid<fuzz::TFuzzForm>()})
        for (const TDescriptionFault& f : CheckDescription(source, rootClass))
            fuzz::RequireWithinText(f.Line, f.Column, text, f.Reason);
    return 0;
}
