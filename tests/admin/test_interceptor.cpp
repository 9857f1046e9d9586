// Event interceptors on a small object with a published close event.
#include "admin/interceptor.h"
#include "vcl/classes.h"
#include "vcl/typinfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;
using namespace appshell;

namespace {

// Tests interceptors that take over a published close event for as long as they live. Fire sends
// an action by reference through FOnClose; the interceptor there calls the handler it found and
// the extra one in the chosen order, and its destructor puts the found handler back. TProbe
// handlers write the action they receive into a shared journal and then overwrite it, so the
// journal shows both the order of calls and the value handed from one to the next. The events are
// looked up by their published names, and the journal and probes must outlive the firings that use
// them.
class TDoor : public TObject {
    VCL_CLASS(TDoor, TObject)
public:
    TCloseEvent FOnClose;
    TNotifyEvent FOnOpen;
    // Fires the way a form does: itself as Sender, its own action variable.
    TCloseAction Fire(TObject* Sender, TCloseAction Start = caHide) {
        TCloseAction action = Start;
        FOnClose(Sender, action);
        return action;
    }
};

// Records every call into a shared journal and leaves a chosen action.
struct TProbe : TObject {
    // Keeps a reference to the journal, not a copy, so that several probes write into one
    // sequence; the tests therefore declare the journal first.
    TProbe(std::string AName, std::vector<std::string>& AJournal, TCloseAction ALeave)
        : Name(std::move(AName)), Journal(AJournal), Leave(ALeave) {}
    void Close(TObject* Sender, TCloseAction& Action) {
        // Recorded before Action is overwritten, as the number of the enum value: caNone shows as
        // 0, caHide as 1 and caFree as 2.
        Journal.push_back(Name + " saw " + std::to_string(Action));
        Senders.push_back(Sender);
        Action = Leave;
        // Comes last, since it destroys the interceptor whose call is still running. The probe
        // belongs to the test, not to the interceptor, so its own members stay valid.
        if (DestroyOnCall)
            DestroyOnCall->reset();
    }
    // Binds this probe and its Close into one handler value. Two values made from the same probe
    // compare equal, which the checks for a restored handler rely on.
    THandlerRef Ref() { return MakeMethod(this, MethodCode<&TProbe::Close>()); }
    std::string Name;
    std::vector<std::string>& Journal;
    TCloseAction Leave;
    std::vector<TObject*> Senders;
    // Points at the test's own unique_ptr, so the test can see it become null; nullptr means the
    // probe destroys nothing.
    std::unique_ptr<TCloseEventInterceptor>* DestroyOnCall = nullptr;
};

} // namespace

namespace {
// Makes the events findable by name. OnOpen is published too, so that a refusal of it comes from
// its shape and not from an unknown name.
VCL_PUBLISH(TDoor) {
    p.Event("OnClose", &TDoor::FOnClose);
    p.Event("OnOpen", &TDoor::FOnOpen);
}
} // namespace

// A component with a published close event.
class TAnnouncer : public TComponent {
    // Unlike TDoor this is a component, so an owner can destroy it while an interceptor still
    // refers to it.
    VCL_CLASS(TAnnouncer, TComponent)
public:
    using TComponent::TComponent;
    TCloseEvent FOnClose;
};
VCL_PUBLISH(TAnnouncer) {
    p.Event("OnClose", &TAnnouncer::FOnClose);
}

struct InterceptorCase {
    const char* Name;
    // Whether the event has a handler before the interceptor is made.
    bool HasSaved;
    bool HasExtra;
    // True runs the extra handler before the saved one. Whichever runs last decides the result.
    bool CallBefore;
    std::vector<std::string> Journal; // the order of calls and the action each one saw on entry
    TCloseAction Result;
};

class InterceptorOrder : public ::testing::TestWithParam<InterceptorCase> {};

TEST_P(InterceptorOrder, CallsAndTheActionEachHandlerLeaves) {
    const InterceptorCase& c = GetParam();
    std::vector<std::string> journal;
    TProbe saved("saved", journal, caFree);
    TProbe extra("extra", journal, caNone);
    TDoor door;
    if (c.HasSaved)
        door.FOnClose = saved.Ref();
    {
        // The inner block ends the interceptor's life before the last check, which looks at what
        // its destructor put back.
        TCloseEventInterceptor guard(&door, "OnClose", c.HasExtra ? extra.Ref() : THandlerRef{},
                                     c.CallBefore);
        TObject stranger; // whatever the firing passes as Sender
        EXPECT_EQ(door.Fire(&stranger, caHide), c.Result);
        EXPECT_EQ(journal, c.Journal);
        // These loops pass trivially for a probe that was not called; the journal comparison above
        // is what proves the calls.
        for (TObject* s : saved.Senders)
            EXPECT_EQ(s, &door) << "the saved handler gets the intercepted object";
        for (TObject* s : extra.Senders)
            EXPECT_EQ(s, &guard) << "the extra handler gets the interceptor";
    }
    EXPECT_EQ(door.FOnClose.Ref(), c.HasSaved ? saved.Ref() : THandlerRef{});
}

// Every row fires with caHide. In the after mode the saved handler sees 1 and leaves caFree, so
// the extra one sees 2 and its caNone is the result; in the before mode the extra one sees 1 and
// leaves caNone, so the saved one sees 0 and its caFree wins. With no handler at all the starting
// caHide comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterceptorOrder,
    ::testing::Values(
        InterceptorCase{"NoFormerHandler", false, true, false, {"extra saw 1"}, caNone},
        InterceptorCase{"NullExtraHandler", true, false, false, {"saved saw 1"}, caFree},
        InterceptorCase{
            "AfterModeExtraHasTheLastWord", true, true, false, {"saved saw 1", "extra saw 2"}, caNone},
        InterceptorCase{
            "BeforeModeSavedHasTheLastWord", true, true, true, {"extra saw 1", "saved saw 0"}, caFree},
        InterceptorCase{"NothingAssigned", false, false, false, {}, caHide}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Interceptor, EventNameIgnoresAsciiCase) {
    std::vector<std::string> journal;
    TProbe extra("extra", journal, caNone);
    TDoor door;
    TCloseEventInterceptor guard(&door, "onclose", extra.Ref(), false);
    EXPECT_EQ(door.Fire(&door), caNone);
    EXPECT_EQ(journal.size(), 1U);
}

TEST(Interceptor, UnknownNameFailsAndLeavesTheObjectAlone) {
    std::vector<std::string> journal;
    TProbe saved("saved", journal, caFree);
    TDoor door;
    door.FOnClose = saved.Ref();
    try {
        // A constructor that throws gets no destructor call, so nothing would undo a handler
        // already installed; the name has to be refused before the event is touched.
        TCloseEventInterceptor guard(&door, "OnShut", saved.Ref(), false);
        FAIL() << "an unknown event name was accepted";
    } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Property OnShut does not exist");
    }
    EXPECT_EQ(door.FOnClose.Ref(), saved.Ref());
    EXPECT_FALSE(door.FOnOpen.Assigned());
}

// OnOpen is an event, but DoClose would be called there with the arguments of a notification.
TEST(Interceptor, AnEventOfAnotherShapeIsRefused) {
    std::vector<std::string> journal;
    TProbe extra("extra", journal, caNone);
    TDoor door;
    try {
        TCloseEventInterceptor guard(&door, "OnOpen", extra.Ref(), false);
        FAIL() << "a notification event took a close handler";
    } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Property OnOpen is not a close event");
    }
    EXPECT_FALSE(door.FOnOpen.Assigned());
    EXPECT_FALSE(door.FOnClose.Assigned());
}

// The base class saves the present handler and writes it back when destroyed, but puts none of its
// own in between, so the extra probe is not called.
TEST(Interceptor, BaseInterceptorInstallsNothingAndRestoresOverALaterHandler) {
    std::vector<std::string> journal;
    TProbe first("first", journal, caFree);
    TProbe later("later", journal, caMinimize);
    TProbe extra("extra", journal, caNone);
    TDoor door;
    door.FOnClose = first.Ref();
    {
        TEventInterceptor base(&door, "OnClose", extra.Ref(), false);
        EXPECT_EQ(door.FOnClose.Ref(), first.Ref());
        EXPECT_EQ(door.Fire(&door), caFree);
        // Assigned during the interceptor's life and lost at the end of the block: the restore
        // does not check who set the event since.
        door.FOnClose = later.Ref();
    }
    EXPECT_EQ(door.FOnClose.Ref(), first.Ref());
    EXPECT_EQ(journal, (std::vector<std::string>{"first saw 1"}));
}

// The second interceptor finds the first one's handler and saves it as the former one. They must
// go newest first; in the other order the second would put back a handler of an object already
// destroyed.
TEST(Interceptor, TwoInterceptorsChainAndUnwindNewestFirst) {
    std::vector<std::string> journal;
    TProbe own("own", journal, caHide);
    TProbe one("one", journal, caFree);
    TProbe two("two", journal, caMinimize);
    TDoor door;
    door.FOnClose = own.Ref();
    auto first = std::make_unique<TCloseEventInterceptor>(&door, "OnClose", one.Ref(), false);
    auto second = std::make_unique<TCloseEventInterceptor>(&door, "OnClose", two.Ref(), false);
    EXPECT_EQ(door.Fire(&door), caMinimize);
    // The value travels down the chain: own leaves caHide (1) for one, which leaves caFree (2) for
    // two, whose caMinimize is returned.
    EXPECT_EQ(journal, (std::vector<std::string>{"own saw 1", "one saw 1", "two saw 2"}));
    second.reset();
    first.reset();
    EXPECT_EQ(door.FOnClose.Ref(), own.Ref());
}

TEST(Interceptor, AfterModeExtraHandlerMayDestroyItsInterceptor) {
    std::vector<std::string> journal;
    TProbe saved("saved", journal, caFree);
    TProbe extra("extra", journal, caMinimize);
    TDoor door;
    door.FOnClose = saved.Ref();
    auto guard = std::make_unique<TCloseEventInterceptor>(&door, "OnClose", extra.Ref(), false);
    extra.DestroyOnCall = &guard;
    EXPECT_EQ(door.Fire(&door), caMinimize); // completes with the value the handlers left
    EXPECT_EQ(guard, nullptr);
    journal.clear();
    // The destructor that ran inside the first firing has already put the saved handler back, so
    // this firing does not reach the extra one.
    EXPECT_EQ(door.Fire(&door), caFree); // only the saved handler from now on
    EXPECT_EQ(journal, (std::vector<std::string>{"saved saw 1"}));
}

TEST(Interceptor, ThrowingHandlerEndsTheFiringThere) {
    std::vector<std::string> journal;
    TProbe saved("saved", journal, caFree);
    TDoor door;
    door.FOnClose = saved.Ref();
    struct TThrower : TObject {
        void Close(TObject*, TCloseAction&) { throw EInvalidOperation("refused"); }
    } thrower;
    // The last argument puts the throwing handler first; in the after mode the saved one would
    // already have run and the journal would not be empty.
    TCloseEventInterceptor guard(&door, "OnClose", MakeMethod(&thrower, MethodCode<&TThrower::Close>()),
                                 true);
    EXPECT_THROW(door.Fire(&door), EInvalidOperation);
    EXPECT_TRUE(journal.empty()) << "the saved handler after the throwing one did not run";
}

TEST(Interceptor, RestoreIsSkippedWhenTheInterceptedComponentHasGone) {
    std::vector<std::string> journal;
    TProbe extra("extra", journal, caNone);
    auto* owner = new TComponent(nullptr);
    auto* target = new TAnnouncer(owner);
    // Lives until the end of the test, so its destructor runs after the target has been destroyed.
    TCloseEventInterceptor guard(target, "OnClose", extra.Ref(), false);
    delete owner; // takes the target with it; the guard's restore must not write into it
}
