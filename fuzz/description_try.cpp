// The trial reading of a description, as the build's check does it: every component made and set on
// a stand-in for the form, on the offscreen platform. Every fault names a place within the text,
// and nothing of the trial is kept.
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
    const int owned = Application->ComponentCount();
    for (const TClass rootClass : {TClass{nullptr}, classid<fuzz::TFuzzForm>()})
        for (const TDescriptionFault& f : TryDescription(source, rootClass))
            fuzz::RequireWithinText(f.Line, f.Column, text, f.Reason);
    Application->ProcessMessages();
    if (Application->ComponentCount() != owned)
        fuzz::Fail("the application owns " + std::to_string(Application->ComponentCount() - owned) +
                       " components more after a trial",
                   text);
    return 0;
}
