// Reading a description into a live form of the fuzzer's own, on the offscreen platform, as a
// form's constructor reads its own. A fault names a place within the text and leaves the form as it
// was: it owns nothing new and every published field is null again. A good reading binds every
// field to the component of its name.
#include "support.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace vcl;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::StartPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    const std::string text = fuzz::TextOf(AData, ASize);
    const TDescription source{"fuzz.form", text};
    const int owned = Application->ComponentCount();
    {
        const auto form = std::make_unique<fuzz::TFuzzForm>(nullptr);
        try {
            ReadComponent(form.get(), source);
            if (!form->FieldsAreBound())
                fuzz::Fail("a good reading left a published field unbound", text);
        } catch (const EDescriptionError& e) {
            if (e.Source() == source.Source)
                fuzz::RequireWithinText(e.Line(), e.Column(), text, e.Message());
            if (form->ComponentCount() != 0)
                fuzz::Fail("after a failed reading the form owns " + std::to_string(form->ComponentCount()) +
                               " components: " + e.Message(),
                           text);
            if (!form->FieldsAreNull())
                fuzz::Fail("after a failed reading a published field is not null: " + e.Message(), text);
        }
    }
    Application->ProcessMessages();
    if (Application->ComponentCount() != owned)
        fuzz::Fail("the application owns " + std::to_string(Application->ComponentCount() - owned) +
                       " components more after a reading",
                   text);
    return 0;
}
