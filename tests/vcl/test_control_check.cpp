// The data controls through the class tables: the description check finds a misspelt property of
// each at its line with the nearest name, and each of their events is read and written by name, as
// an interceptor chains onto it.
#include "vcl/classes.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/typinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// Feeds the description checker one small form text for each data control, with a single property
// name misspelt, and then goes through the controls' events by name. Two tables drive the tests: a
// row names a class and either a wrong and a right property name or an event. The check works on
// the text and the class of the form, while the event test creates real components from the class
// registry.
struct TMisspelt {
    const char* Class;
    const char* Misspelt;
    const char* Meant;
};

// Each wrong name is one letter away from the right one, dropped or exchanged, so the nearest name
// is beyond doubt.
const TMisspelt MisspeltCases[] = {
    {"TDrawGrid", "DefaultDrawng", "DefaultDrawing"}, {"TStringGrid", "FixedRowz", "FixedRows"},
    {"TDateTimePicker", "DateFormt", "DateFormat"},   {"TProgressBar", "Postion", "Position"},
    {"TTrackBar", "Frequncy", "Frequency"},           {"TPageControl", "ActivPage", "ActivePage"},
    {"TTabSheet", "TabVisble", "TabVisible"},
};

TEST(ControlCheck, AMisspeltPropertyOfEachDataControlFailsAtItsLineWithTheNearestName) {
    for (const TMisspelt& c : MisspeltCases) {
        SCOPED_TRACE(c.Class);
        const std::string text =
            Format("frmCheck: TForm {\n    Control1: %s {\n        Left = 1\n        %s = 1\n"
                   "    }\n}\n",
                   c.Class, c.Misspelt);
        const std::vector<TDescriptionFault> faults =
            CheckDescription(TDescription{"check.form", text}, classid<TForm>());
        // Stops the test unless there is exactly one fault, since the lines below read faults[0].
        ASSERT_EQ(faults.size(), 1U);
        EXPECT_EQ(faults[0].Line, 4);
        EXPECT_EQ(faults[0].Reason, Format("%s has no property %s", c.Class, c.Misspelt));
        EXPECT_EQ(faults[0].Note, Format("did you mean %s?", c.Meant));
    }
}

struct TEventName {
    const char* Class;
    const char* Event;
};

const TEventName EventCases[] = {
    {"TStringGrid", "OnSelectCell"},  {"TStringGrid", "OnDrawCell"}, {"TStringGrid", "OnGetEditText"},
    {"TStringGrid", "OnSetEditText"}, {"TStringGrid", "OnClick"},    {"TDateTimePicker", "OnChange"},
    {"TTrackBar", "OnChange"},        {"TPageControl", "OnChange"},  {"TPageControl", "OnChanging"},
    {"TTabSheet", "OnShow"},          {"TTabSheet", "OnHide"},
};

TEST(ControlCheck, EveryEventOfTheDataControlsIsReadAndWrittenByName) {
    struct THandler : TObject {
        void Handle() {}
    } handler;
    // The handler is only stored and compared and never fired, so Handle can do without
    // parameters.
    const THandlerRef ref = MakeMethod(&handler, MethodCode<&THandler::Handle>());
    TForm owner(nullptr);
    for (const TEventName& c : EventCases) {
        SCOPED_TRACE(std::string(c.Class) + "." + c.Event);
        TComponent* control = FindClass(c.Class)->Create(&owner);
        EXPECT_EQ(GetPropInfo(control, c.Event).Kind, TTypeKind::Method);
        EXPECT_FALSE(GetMethodProp(control, c.Event).Assigned());
        SetMethodProp(control, c.Event, ref);
        EXPECT_EQ(GetMethodProp(control, c.Event), ref);
    }
}

} // namespace
