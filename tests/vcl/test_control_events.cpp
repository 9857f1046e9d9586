// The events of the controls beyond the first six by name, as an interceptor chains onto them:
// each is read and written through the class tables, and a handler set by name is the one that a
// person's action runs.
#include "forms_testing.h"
#include "vcl/buttons.h"
#include "vcl/classes.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"
#include "vcl/typinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

// Walks a table of control classes and their events, creating each component by its class name and
// taking the event through a full round: it is a method property, it starts empty, and it gives
// back what was set. A second test then replaces a handler on a check box by name and has a click
// run the new handler, which calls the old one. Together they show that the entry in the class
// table and the event member of the control are the same thing.
struct TEventName {
    const char* Class;
    const char* Event;
};

// A class comes up once for each of its events, and each row gets a fresh component, so no row
// sees a handler set by another. To cover a new event, add its row here.
const TEventName EventCases[] = {
    {"TCheckBox", "OnClick"},
    {"TCheckBox", "OnEnter"},
    {"TRadioButton", "OnClick"},
    {"TGroupBox", "OnExit"},
    {"TComboBox", "OnChange"},
    {"TComboBox", "OnSelect"},
    {"TComboBox", "OnDropDown"},
    {"TComboBox", "OnCloseUp"},
    {"TComboBox", "OnClick"},
    {"TMemo", "OnChange"},
    {"TMemo", "OnEnter"},
    {"TImage", "OnClick"},
    {"TSplitter", "OnMoved"},
    {"TSplitter", "OnCanResize"},
    {"TTimer", "OnTimer"},
    {"TSpeedButton", "OnClick"},
    {"TStringGrid", "OnSelectCell"},
    {"TStringGrid", "OnDrawCell"},
    {"TStringGrid", "OnGetEditText"},
    {"TStringGrid", "OnSetEditText"},
    {"TStringGrid", "OnClick"},
    {"TDrawGrid", "OnDrawCell"},
    {"TDateTimePicker", "OnChange"},
    {"TTrackBar", "OnChange"},
    {"TPageControl", "OnChange"},
    {"TPageControl", "OnChanging"},
    {"TTabSheet", "OnShow"},
    {"TTabSheet", "OnHide"},
    {"TOpenDialog", "OnShow"},
    {"TSaveDialog", "OnClose"},
    {"TListView", "OnSelectItem"},
    {"TListView", "OnColumnClick"},
    {"TListView", "OnEdited"},
    {"TTreeView", "OnChanging"},
    {"TTreeView", "OnChange"},
    {"TTreeView", "OnExpanding"},
    {"TTreeView", "OnExpanded"},
    {"TTreeView", "OnCollapsing"},
    {"TTreeView", "OnCollapsed"},
    {"TStatusBar", "OnHint"},
};

TEST(StandardControlEvents, EveryEventIsReadAndWrittenByName) {
    struct THandler : TObject {
        void Handle() {}
    } handler;
    // One reference serves all rows: it is compared and not fired, so it need not fit the
    // parameters of each event.
    const THandlerRef ref = MakeMethod(&handler, MethodCode<&THandler::Handle>());
    TForm owner(nullptr);
    for (const TEventName& c : EventCases) {
        SCOPED_TRACE(std::string(c.Class) + "." + c.Event);
        // FindClass throws for a name that is not registered, so a class left out of the registry
        // fails here. The form owns what is made and frees it at the end of the test.
        TComponent* component = FindClass(c.Class)->Create(&owner);
        EXPECT_EQ(GetPropInfo(component, c.Event).Kind, TTypeKind::Method);
        EXPECT_FALSE(GetMethodProp(component, c.Event).Assigned());
        SetMethodProp(component, c.Event, ref);
        EXPECT_EQ(GetMethodProp(component, c.Event), ref);
    }
}

// An interceptor puts its own handler in place and calls the one it found: a person's click runs
// both, the interceptor's first.
TEST(StandardControlEvents, AHandlerChainedByNameRunsOnAPersonsAction) {
    struct TChain : TObject {
        std::vector<std::string> Calls;
        THandlerRef Original;
        // Records itself before passing the event on, which fixes the order the test expects. The
        // stored reference carries receiver and code, and an event built from it can be called
        // like the original.
        void Own(TObject* Sender) {
            Calls.emplace_back("interceptor");
            const TNotifyEvent original(Original);
            original(Sender);
        }
        void Program(TObject* /*Sender*/) { Calls.emplace_back("program"); }
    } chain;
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    // The program's handler is bound through the member and read back by name on the next line.
    // The reading must come before the replacing, or Original would name Own and the handler would
    // call itself without end.
    box->OnClick = TNotifyEvent::Bind<&TChain::Program>(&chain);
    chain.Original = GetMethodProp(box, "OnClick");
    SetMethodProp(box, "OnClick", MakeMethod(&chain, MethodCode<&TChain::Own>()));
    form.Show();
    vt::Click(box);
    EXPECT_EQ(chain.Calls, (std::vector<std::string>{"interceptor", "program"}));
}

} // namespace
