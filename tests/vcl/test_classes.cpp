// The object model: class references, the class registry, published tables, events by name,
// ownership and free notification.
#include "vcl/classes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;

namespace {

// Puts the component object model to work on small classes declared here. The VCL_PUBLISH bodies
// fill their published tables, and the tests then read and write properties and events through
// those tables by name, in whatever case the name is written. Receivers and holders record what
// reaches them, so a test can see that an event fired or that a pointer was cleared. The class
// registry outlives a single test, so a test that registers a class takes it out again before it
// ends. The ownership tests count live objects or watch references while owners, targets and
// watchers are destroyed in different orders.
class TWidgetA : public TComponent {
    VCL_CLASS(TWidgetA, TComponent)
public:
    using TComponent::TComponent;
    [[nodiscard]] int Size() const { return FSize; }
    void SetSize(int V) { FSize = V; }
    [[nodiscard]] std::string Text() const { return FText; }
    void SetText(std::string V) { FText = std::move(V); }
    TNotifyEvent FOnPing;
    TCloseEvent FOnClose;

private:
    int FSize = 0;
    std::string FText;
};

class TWidgetB : public TWidgetA {
    VCL_CLASS(TWidgetB, TWidgetA)
public:
    using TWidgetA::TWidgetA;
    // Shadows the ancestor's "Size": lookup must find this one first.
    [[nodiscard]] int Size2() const { return 42; }
    // Takes the value and drops it, so "Size" read through TWidgetB's table stays 42 and cannot be
    // mistaken for the ancestor's FSize, which starts at 0.
    void SetSize2(int) {}
};

// A stand-in for a class of another module that happens to have the same name.
namespace other {
class TWidgetA : public TComponent {
    VCL_CLASS(TWidgetA, TComponent)
public:
    using TComponent::TComponent;
};
} // namespace other

// Holds a non-owning pointer and clears it when the target goes.
class THolder : public TComponent {
    VCL_CLASS(THolder, TComponent)
public:
    using TComponent::TComponent;
    // Keeps one registration for the one target: the old target is told to forget this holder
    // before the new one is asked to report its end. Without the first step the old target would
    // still notify a holder that no longer names it. Null is allowed and just stops the watching.
    void SetTarget(TComponent* T) {
        if (FTarget != nullptr)
            FTarget->RemoveFreeNotification(this);
        FTarget = T;
        if (T != nullptr)
            T->FreeNotification(this);
    }
    TComponent* FTarget = nullptr;

protected:
    // Runs when a watched component goes. The pointer is compared first, because a component can
    // be told of the removal of others than its target; the ancestor's own bookkeeping comes
    // before that.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FTarget)
            FTarget = nullptr;
    }
};

// Counts how often its table is filled; one of its properties refers to its own class.
int GLazyTableFillings = 0;
class TLazyTable : public TWidgetA {
    VCL_CLASS(TLazyTable, TWidgetA)
public:
    using TWidgetA::TWidgetA;
    // A property of the class's own type: publishing it asks for the class reference of TLazyTable
    // while the table of TLazyTable is still being filled.
    TLazyTable* FNext = nullptr;
};

struct TReceiver : TObject {
    TObject* LastSender = nullptr;
    int Calls = 0;
    void Ping(TObject* Sender) {
        LastSender = Sender;
        ++Calls;
    }
    // Answers through the reference parameter, so the code that fires the event sees caFree in its
    // own variable.
    void Close(TObject* Sender, TCloseAction& Action) {
        LastSender = Sender;
        Action = caFree;
    }
};

} // namespace

namespace {
VCL_PUBLISH(TWidgetA) {
    p.Property("Size", &TWidgetA::Size, &TWidgetA::SetSize);
    p.Property("Text", &TWidgetA::Text, &TWidgetA::SetText);
    p.Event("OnPing", &TWidgetA::FOnPing);
    p.Event("OnClose", &TWidgetA::FOnClose);
}
VCL_PUBLISH(TWidgetB) {
    // Publishes the name "Size" a second time in the family, bound to Size2. The inherited entry
    // stays in TWidgetA's table, and a lookup that starts at TWidgetB meets this one first.
    p.Property("Size", &TWidgetB::Size2, &TWidgetB::SetSize2);
}
VCL_PUBLISH(THolder) {}
VCL_PUBLISH(TLazyTable) {
    // The count sits in the body that fills the table, so it goes up once for each filling and
    // stays 0 while nobody has asked for a property.
    ++GLazyTableFillings;
    p.Property("Next", &TLazyTable::FNext);
}
namespace other {
VCL_PUBLISH(TWidgetA) {}
} // namespace other
} // namespace

TEST(ClassReference, NameParentAndMembership) {
    TWidgetB b(nullptr);
    EXPECT_EQ(b.ClassName(), "TWidgetB");
    EXPECT_EQ(TWidgetB::StaticClass()->ClassParent(), TWidgetA::StaticClass());
    EXPECT_TRUE(b.InheritsFrom(TComponent::StaticClass()));
    EXPECT_TRUE(b.Is<TWidgetA>());
    EXPECT_FALSE(TWidgetA(nullptr).Is<TWidgetB>());
    EXPECT_EQ(dyn_cast<THolder>(&b), nullptr);
}

TEST(ClassReference, VirtualConstructorTakesOwner) {
    TComponent owner(nullptr);
    // The class is known only through its reference here. The object still comes out as a full
    // TWidgetB and is entered in the owner's list, so the owner on the stack frees it and the test
    // must not.
    TComponent* made = TWidgetB::StaticClass()->Create(&owner);
    EXPECT_EQ(made->ClassType(), TWidgetB::StaticClass());
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

// Names are compared without regard to case, and one name belongs to one class. A second class of
// the same name is refused with an exception and leaves the first in place. GetClass answers an
// unknown name with null, FindClass with EClassNotFound.
TEST(ClassRegistry, EffectsAndMessages) {
    RegisterClass(classid<TWidgetA>());
    RegisterClass(classid<TWidgetA>()); // again: harmless
    EXPECT_EQ(FindClass("twidgeta"), classid<TWidgetA>());
    EXPECT_EQ(FindClass("TWIDGETA"), classid<TWidgetA>());
    try {
        RegisterClass(classid<other::TWidgetA>());
        FAIL() << "a second class under a taken name was accepted";
    } catch (const EFilerError& e) {
        EXPECT_STREQ(e.what(), "A class named TWidgetA already exists");
    }
    EXPECT_EQ(FindClass("TWidgetA"), classid<TWidgetA>());
    // Removal goes by the class and not by its name; otherwise this call would throw out the
    // registered class that shares the name.
    UnRegisterClass(classid<other::TWidgetA>()); // not the registered one: ignored
    EXPECT_EQ(GetClass("TWidgetA"), classid<TWidgetA>());
    UnRegisterClass(classid<TWidgetA>());
    UnRegisterClass(classid<TWidgetA>()); // not registered any more: ignored
    EXPECT_EQ(GetClass("TWidgetA"), nullptr);
    // The empty name is looked up like any other and fails with the same message, with nothing
    // between the two spaces.
    for (const char* name : {"TWidgetA", ""}) {
        try {
            (void)FindClass(name);
            FAIL() << name;
        } catch (const EClassNotFound& e) {
            EXPECT_EQ(std::string(e.what()), Format("Class %s not found", name));
        }
    }
}

TEST(PublishedTable, LookupIsCaseBlindAndNearestFirst) {
    TWidgetB b(nullptr);
    // The ends of the alphabet fold too, on either side of the comparison.
    for (const char* name : {"size", "SIZE", "sIzE"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::get<std::int64_t>(GetPropValue(&b, name)), 42); // TWidgetB's own
    }
    // "Text" is not in TWidgetB's own table, so the lookup goes on to TWidgetA's. The value is
    // UTF-8 text and must come back byte for byte.
    SetPropValue(&b, "TEXT", TValue(std::string("한글")));
    EXPECT_EQ(b.Text(), "한글");
    EXPECT_EQ(TWidgetB::StaticClass()->FindProperty("onping")->Kind, TTypeKind::Method);
}

TEST(PublishedTable, IsFilledOnItsFirstUseOnlyAndOnce) {
    // Registering the class and making an instance leave the table as it is: a program pays for
    // the tables it reads.
    TClass lazy = classid<TLazyTable>();
    RegisterClass(lazy);
    auto instance = std::make_unique<TLazyTable>(nullptr);
    EXPECT_EQ(GLazyTableFillings, 0);

    const TPropInfo* next = lazy->FindProperty("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->PropClass, lazy);               // asked for while its own table was being filled
    EXPECT_NE(lazy->FindProperty("Size"), nullptr); // the ancestor's table, filled on the way
    EXPECT_EQ(lazy->OwnProperties().size(), 1U);
    // The value travels as a plain TObject pointer and is stored in a field of the narrower type
    // TLazyTable.
    SetPropValue(instance.get(), "Next", TValue(static_cast<TObject*>(instance.get())));
    EXPECT_EQ(instance->FNext, instance.get());
    EXPECT_EQ(GLazyTableFillings, 1);
    UnRegisterClass(lazy);
}

TEST(PublishedTable, ANumberItsTypeCannotHoldIsRefusedAndChangesNothing) {
    TWidgetA a(nullptr);
    SetPropValue(&a, "Size", TValue(std::int64_t{-2147483648}));
    EXPECT_EQ(a.Size(), -2147483647 - 1);
    // Each value lies outside 32 bits in its own way. Cut to 32 bits, 4294967616 would become 320
    // and -2147483649 would become 2147483647. 2147483648 would become -2147483648, the very value
    // already stored, so for that one only the exception tells refusal from wrapping.
    for (const std::int64_t value :
         {std::int64_t{4294967616}, std::int64_t{2147483648}, std::int64_t{-2147483649}}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(SetPropValue(&a, "Size", TValue(value)), EPropertyError);
        EXPECT_EQ(a.Size(), -2147483647 - 1);
    }
    const TPropInfo* size = TWidgetA::StaticClass()->FindProperty("Size");
    EXPECT_EQ(size->IntegerLow(), -2147483648LL);
    EXPECT_EQ(size->IntegerHigh(), 2147483647LL);
}

TEST(PublishedTable, MethodPropRoundTripAndFiring) {
    TWidgetA a(nullptr);
    TReceiver r;
    EXPECT_EQ(GetMethodProp(&a, "OnPing"), THandlerRef{});
    // The handler is a pair of receiver and code, set under a name written in another case. The
    // event member itself then fires it, which shows that the name led to the same field.
    SetMethodProp(&a, "onping", MakeMethod(&r, MethodCode<&TReceiver::Ping>()));
    a.FOnPing(&a);
    EXPECT_EQ(r.Calls, 1);
    EXPECT_EQ(r.LastSender, &a);
    EXPECT_EQ(GetMethodProp(&a, "OnPing").Data, &r);

    SetMethodProp(&a, "OnClose", MakeMethod(&r, MethodCode<&TReceiver::Close>()));
    TCloseAction action = caHide;
    a.FOnClose(&r, action);
    EXPECT_EQ(action, caFree);
}

TEST(PublishedTable, UnknownOrNonEventNameChangesNothing) {
    TWidgetA a(nullptr);
    TReceiver r;
    a.FOnPing = TNotifyEvent::Bind<&TReceiver::Ping>(&r);
    const THandlerRef before = a.FOnPing.Ref();
    // One name is missing altogether and the other belongs to a property that is no event; both
    // are refused on reading and on writing.
    for (const char* name : {"OnPong", "Size"}) {
        EXPECT_THROW(SetMethodProp(&a, name, THandlerRef{}), EPropertyError) << name;
        EXPECT_THROW((void)GetMethodProp(&a, name), EPropertyError) << name;
    }
    // The loop has shown that this call throws, so only the wording is looked at here.
    try {
        SetMethodProp(&a, "OnPong", THandlerRef{});
    } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Property OnPong does not exist");
    }
    EXPECT_EQ(a.FOnPing.Ref(), before);
}

TEST(Ownership, ComponentsInCreationOrderAndFreedWithOwner) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* first = new TWidgetA(owner.get());
    auto* second = new TWidgetA(owner.get());
    // The watcher has no owner and is declared after the owner pointer. It is still alive when
    // owner.reset() destroys the second widget, and so can be told about it.
    THolder watcher(nullptr);
    watcher.SetTarget(second);
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), first);
    EXPECT_EQ(owner->Components(1), second);
    EXPECT_THROW((void)owner->Components(2), EListError);
    delete first; // leaves its owner
    EXPECT_EQ(owner->ComponentCount(), 1);
    owner.reset();
    EXPECT_EQ(watcher.FTarget, nullptr); // cleared, not dangling
}

TEST(Ownership, FreeNotificationWorksBothWays) {
    auto* target = new TWidgetA(nullptr);
    auto* holder = new THolder(nullptr);
    holder->SetTarget(target);
    delete holder; // the target must forget the holder, or its own destruction would touch freed memory
    delete target;
    SUCCEED();
}

TEST(ObjectList, OwnsItemsAndReportsBadIndexes) {
    // Counts itself in and out through a reference to the test's variable, so the test sees
    // destruction without touching a freed object.
    struct TCounted : TObject {
        explicit TCounted(int& N) : Count(N) { ++Count; }
        ~TCounted() override { --Count; }
        int& Count;
    };
    int alive = 0;
    {
        TObjectList<TCounted> list;
        list.Add(new TCounted(alive));
        list.Add(new TCounted(alive));
        list.Add(new TCounted(alive));
        // Two of three items are left, so the valid indexes are 0 and 1. The loop below tries the
        // nearest index outside on each side, -1 and 2.
        list.Delete(0);
        EXPECT_EQ(alive, 2);
        for (int bad : {-1, 2}) {
            try {
                (void)list.Items(bad);
                FAIL();
            } catch (const EListError& e) {
                EXPECT_EQ(std::string(e.what()), Format("List index out of bounds (%d)", bad));
            }
        }
    }
    EXPECT_EQ(alive, 0);
}

TEST(Ownership, ComponentRefClearsWhenTargetGoes) {
    auto* target = new TWidgetA(nullptr);
    TComponentRef<TWidgetA> ref(target);
    EXPECT_EQ(ref.Get(), target);
    {
        // Destroying one reference must take only its own registration off the target. If it took
        // the outer one too, ref would be left dangling after the delete.
        TComponentRef<TWidgetA> other(target); // a second watcher, gone first
    }
    delete target;
    EXPECT_EQ(ref.Get(), nullptr);
    auto* next = new TWidgetA(nullptr);
    ref = next;
    ref = nullptr; // stops watching: deleting the old target must not touch the ref
    delete next;
    EXPECT_FALSE(ref);
}

TEST(Ownership, OwningRefFreesItsTargetUnlessItsOwnerDidFirst) {
    // What the reference names while its old target is being destroyed.
    struct TWatched : TComponent {
        // The reference handed in may still be empty or hold another target; it is only looked at
        // in the destructor, and only when ASeen is given.
        TWatched(TComponent* AOwner, int& AAlive, const TOwningRef<TWatched>* ARef, TWatched** ASeen)
            : TComponent(AOwner), Alive(AAlive), Ref(ARef), Seen(ASeen) {
            ++Alive;
        }
        ~TWatched() override {
            --Alive;
            if (Seen != nullptr)
                *Seen = Ref->Get();
        }
        int& Alive;
        const TOwningRef<TWatched>* Ref;
        TWatched** Seen;
    };
    int alive = 0;
    auto owner = std::make_unique<TWidgetA>(nullptr);
    {
        TOwningRef<TWatched> ref;
        TWatched* seen = nullptr;
        // The counts run 1, then 2 once next is made, then 1 after Reset. The first target writes
        // what the reference names into seen from its own destructor, so the reference must have
        // switched to next before it destroys the old target.
        ref.Reset(new TWatched(owner.get(), alive, &ref, &seen));
        auto* next = new TWatched(nullptr, alive, &ref, nullptr);
        ref.Reset(next);
        EXPECT_EQ(alive, 1) << "the first target is destroyed";
        EXPECT_EQ(seen, next) << "the reference names the new target while the old one goes";
        // This target has two parties that could free it, the component owner and the reference.
        // The owner goes first below, and the reference must then be empty, or it would delete the
        // target a second time.
        ref = std::make_unique<TWatched>(owner.get(), alive, &ref, nullptr);
        EXPECT_EQ(alive, 1);
        owner.reset(); // the component owner destroys the target first
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(ref.Get(), nullptr);
        ref.Reset(new TWatched(nullptr, alive, &ref, nullptr));
        // Disown hands the target over without destroying it, so the unique_ptr must take it. At
        // the end of the block kept is destroyed before ref, each with its own object, and the
        // count falls from 2 to 0.
        const std::unique_ptr<TWatched> kept(ref.Disown());
        EXPECT_EQ(ref.Get(), nullptr);
        EXPECT_EQ(alive, 1) << "given up, not destroyed";
        ref.Reset(new TWatched(nullptr, alive, &ref, nullptr));
    }
    EXPECT_EQ(alive, 0) << "the reference destroys what it still holds when it goes (and kept its own)";
}
