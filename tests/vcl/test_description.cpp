// Form descriptions: the text, reading it into components, faults with their lines, and the check
// that runs without building anything.
#include "vcl/classes.h"
#include "vcl/description.h"
#include "vcl/menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vcl {
// Small component classes, published by name through VCL_PUBLISH, give form descriptions something
// to build. The reading tests pass a text or a fixture to ReadComponent and look at names,
// parents, values, references and handlers; the fault tests run one table through reading,
// CheckDescription and TryDescription and compare line and reason. DescriptionTest clears the
// shared Log and registers classes before a test and withdraws them after it, because a
// description finds the classes of its objects in that registry. The last group works on
// ParseDescription and PrintDescription alone and needs no registered class.
enum TDtAlign : std::uint8_t { dalNone, dalTop, dalClient };
// The strings follow the enumerators one for one, and a text spells its values with them. Add a
// value at the same place in both lists, or a name would stand for its neighbour.
VCL_ENUM(TDtAlign, "dalNone", "dalTop", "dalClient")
enum TDtBorderIcon : std::uint8_t { dbiSystemMenu, dbiMinimize, dbiMaximize };
VCL_ENUM(TDtBorderIcon, "dbiSystemMenu", "dbiMinimize", "dbiMaximize")
using TDtBorderIcons = TSet<TDtBorderIcon>;
} // namespace vcl

using namespace vcl;

namespace {

// Names for plain integers: with this map a Color may be written dclBtnFace and is stored as -15.
// A number is taken as well, as Spare's colour 0x00FF00 shows, which has no name here. The first
// string is how faults call the map, as in "dclNoSuchColour is not an identifier of TDtColor".
const TIdentMap DtColors{"TDtColor", {{"dclBtnFace", -15}, {"dclWindowText", -8}}};
const TIdentMap DtCharsets{"TDtCharset", {{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}}};

// What happened while reading, in order, for the tests that check the order of steps.
std::vector<std::string>& Log() {
    // One list for the whole process, filled by SetParentComponent and Loaded of the classes
    // below. It keeps what earlier tests wrote until SetUp clears it, so a test that compares it
    // has to use the fixture.
    static std::vector<std::string> log;
    return log;
}

class TDtFont : public TPersistent {
    VCL_CLASS(TDtFont, TPersistent)
public:
    std::string FName;
    int FHeight = 0;
    int FCharset = 0;
};

// A control-like component: nested in its parent, with a sub-object, a string list and a reference.
class TDtControl : public TComponent {
    VCL_CLASS(TDtControl, TComponent)
public:
    using TComponent::TComponent;
    // Empties both slots through their setters, so that the watched components drop this control
    // from their notification lists and do not send notice to it once it is gone.
    ~TDtControl() override {
        SetBuddy(nullptr);
        SetTarget(nullptr);
    }

    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override { return FParent; }
    // The log entry takes the control's name at this moment. "parent Panel1" in the expected log
    // therefore also shows that a component is named before it is given its parent.
    void SetParentComponent(TComponent* AParent) override {
        FParent = AParent;
        Log().push_back("parent " + Name());
    }

    [[nodiscard]] std::string Caption() const { return FCaption; }
    // Keeps the loading state and the parent as they were during the call. The finished form could
    // not show the order of the steps, since by then the parent is set whichever came first.
    void SetCaption(std::string A) {
        FCaption = std::move(A);
        FLoadingWhenCaptionSet = IsLoading();
        FParentWhenCaptionSet = FParent;
    }
    [[nodiscard]] int Width() const { return FWidth; }
    // Refuses before it stores, so the old width stays. The exception is an ordinary EConvertError
    // without a line; the tests expect reading to hand it on as an EDescriptionError that has one.
    // CheckDescription reports nothing for it, because no setter runs there.
    void SetWidth(int A) {
        if (A < 0)
            throw EConvertError(Format("Width cannot be negative (%d)", A));
        FWidth = A;
    }
    [[nodiscard]] TDtFont* Font() const { return FFont.get(); }
    [[nodiscard]] TStrings* Lines() const { return FLines.get(); }
    // Typed TComponent: a class cannot yet publish a property of its own type.
    [[nodiscard]] TComponent* Buddy() const { return FBuddy; }
    // Both references share Watch, which keeps the slot and the request for notice in step.
    void SetBuddy(TComponent* A) { Watch(FBuddy, A); }
    [[nodiscard]] TComponent* Target() const { return FTarget; }
    void SetTarget(TComponent* A) { Watch(FTarget, A); }

    int FLeft = 0;
    int FColor = 0;
    bool FVisible = true;
    TDtAlign FAlign = dalNone;
    TNotifyEvent FOnClick;
    TComponent* FParent = nullptr;
    bool FLoadingWhenCaptionSet = false;
    TComponent* FParentWhenCaptionSet = nullptr;

protected:
    void Loaded() override { Log().push_back("loaded " + Name()); }
    // Empties a slot when the component in it is destroyed. Without this the slot would keep a
    // dead pointer, and the destructor's SetBuddy(nullptr) would then call RemoveFreeNotification
    // on it.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove)
            return;
        if (AComponent == FBuddy)
            FBuddy = nullptr;
        if (AComponent == FTarget)
            FTarget = nullptr;
    }

private:
    // Points a slot at another component. An unchanged value returns at once, so no second request
    // for notice is made; otherwise the old target is released before the slot changes and the new
    // one is asked afterwards. A control that refers to itself is left out on both sides, since it
    // needs no notice of its own end.
    template <class T>
    void Watch(T*& ASlot, T* AValue) {
        if (ASlot == AValue)
            return;
        if (ASlot != nullptr && ASlot != this)
            ASlot->RemoveFreeNotification(this);
        ASlot = AValue;
        if (AValue != nullptr && AValue != this)
            AValue->FreeNotification(this);
    }

    std::string FCaption;
    int FWidth = 0;
    // Made together with the control, so a path such as Font.Height has an object to write to from
    // the first property on. The getter hands out a plain pointer, and ownership stays here.
    std::unique_ptr<TDtFont> FFont = std::make_unique<TDtFont>();
    std::unique_ptr<TStrings> FLines = std::make_unique<TStrings>();
    TComponent* FBuddy = nullptr;
    TComponent* FTarget = nullptr;
};

// This class and the two after it differ from TDtControl in their class alone. That is enough for
// the tests of class names, typed fields and references by class.
class TDtPanel : public TDtControl {
    VCL_CLASS(TDtPanel, TDtControl)
public:
    using TDtControl::TDtControl;
};
class TDtEdit : public TDtControl {
    VCL_CLASS(TDtEdit, TDtControl)
public:
    using TDtControl::TDtControl;
};
class TDtButton : public TDtControl {
    VCL_CLASS(TDtButton, TDtControl)
public:
    using TDtControl::TDtControl;
};

// Refuses to finish loading, after the fields have been bound.
class TDtStubborn : public TDtControl {
    VCL_CLASS(TDtStubborn, TDtControl)
public:
    using TDtControl::TDtControl;

protected:
    // Thrown from a virtual method of a finished object, so reading and trying meet it while the
    // check, which builds nothing, stays silent. The fault is expected at the line of the object,
    // 3 in loaded_refuses.form.
    void Loaded() override { throw EInvalidOperation("TDtStubborn refuses to load"); }
};

// Declared early because the menu keeps pointers to items, and an item in turn has to know the
// menu's class.
class TDtItem;

// A menu-like component: nested directly in a form it has no parent.
class TDtMenu : public TComponent {
    VCL_CLASS(TDtMenu, TComponent)
public:
    using TComponent::TComponent;
    // Plain pointers in the order in which the items arrived, which is the order the tests
    // compare. The items are owned by the root, not by the menu.
    std::vector<TDtItem*> FItems;

protected:
    void Loaded() override { Log().push_back("loaded " + Name()); }
};

class TDtItem : public TComponent {
    VCL_CLASS(TDtItem, TComponent)
public:
    using TComponent::TComponent;
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override { return FParent; }
    // Looks for a menu first, then for an item, and puts itself at the end of that parent's list.
    // Another kind of parent is refused before FParent is touched, and because the message reads
    // the parent's name, a null parent is outside what this method takes. Nothing is logged here,
    // so the expected log has no "parent" line for menu items.
    void SetParentComponent(TComponent* AParent) override {
        if (auto* menu = dyn_cast<TDtMenu>(AParent)) {
            menu->FItems.push_back(this);
        } else if (auto* item = dyn_cast<TDtItem>(AParent)) {
            item->FItems.push_back(this);
        } else {
            throw EComponentError(Format("a TDtItem goes in a menu or an item, not in %s", AParent->Name()));
        }
        FParent = AParent;
    }
    std::string FCaption;
    TNotifyEvent FOnClick;
    TComponent* FParent = nullptr;
    std::vector<TDtItem*> FItems;

protected:
    void Loaded() override { Log().push_back("loaded " + Name()); }
};

// What both test forms publish.
class TDtFormBase : public TComponent {
    VCL_CLASS(TDtFormBase, TComponent)
public:
    using TComponent::TComponent;
    // Runs before the base class destructor, while the form is still a whole TComponent, and takes
    // the form off the menu's notification list. If the menu went first, Notification has already
    // set FMenu to null and nothing is left to do.
    ~TDtFormBase() override { SetMenu(nullptr); }

    [[nodiscard]] TDtFont* Font() const { return FFont.get(); }
    [[nodiscard]] TStrings* Items() const { return FItems.get(); }
    [[nodiscard]] TDtMenu* Menu() const { return FMenu; }
    // Withdraws the old request and then makes the new one. Setting the same menu again is
    // therefore a removal followed by a fresh request, and one request remains.
    void SetMenu(TDtMenu* A) {
        if (FMenu != nullptr)
            FMenu->RemoveFreeNotification(this);
        FMenu = A;
        if (A != nullptr)
            A->FreeNotification(this);
    }

    std::string FCaption;
    int FLeft = 0;
    int FColor = 0;
    TDtBorderIcons FBorderIcons;
    TCloseEvent FOnClose;
    TNotifyEvent FOnCreate; // called once loading has ended, as a form's is

protected:
    // Calls the event without asking whether it is assigned: a form whose text names no OnCreate
    // relies on an empty event doing nothing. The log entry comes first, so it is there even if a
    // handler throws.
    void Loaded() override {
        Log().push_back("loaded " + Name());
        FOnCreate(this);
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FMenu)
            FMenu = nullptr;
    }

private:
    std::unique_ptr<TDtFont> FFont = std::make_unique<TDtFont>();
    std::unique_ptr<TStrings> FItems = std::make_unique<TStrings>();
    TDtMenu* FMenu = nullptr;
};

class TDtRoot : public TDtFormBase {
    VCL_CLASS(TDtRoot, TDtFormBase)
public:
    using TDtFormBase::TDtFormBase;

    // Reading points these at the components of the same name, and a reading that fails sets such
    // fields back to null. They own nothing. Spare, mnuFile and mnuWork have no field here, so the
    // tests reach them through FindComponent.
    TDtPanel* Panel1 = nullptr;
    TDtEdit* Edit1 = nullptr;
    TDtButton* Button1 = nullptr;
    TDtMenu* MainMenu1 = nullptr;
    TDtItem* N1 = nullptr;

    TObject* LastSender = nullptr;
    int Clicks = 0;
    // Leaves a count and the sender behind, so a test can tell that the handler ran on this very
    // root and which component raised the event.
    void Button1Click(TObject* Sender) {
        LastSender = Sender;
        ++Clicks;
    }
    // Answers through the reference. The test starts from caHide, so finding caFree afterwards
    // shows that the event passed its argument on and not a copy.
    void FormClose(TObject* /*Sender*/, TCloseAction& Action) { Action = caFree; }
};

// A form derived from a described one reads its ancestor's description.
class TDtRootDerived : public TDtRoot {
    VCL_CLASS(TDtRootDerived, TDtRoot)
public:
    using TDtRoot::TDtRoot;
};

// The root of the bad descriptions: one field, two handlers of different shapes.
class TDtForm : public TDtFormBase {
    VCL_CLASS(TDtForm, TDtFormBase)
public:
    using TDtFormBase::TDtFormBase;
    TDtEdit* Edit1 = nullptr;
    void Edit1Click(TObject* /*Sender*/) {}
    // Its second parameter is what makes it unfit for OnClick, which passes a sender alone;
    // handler_wrong_signature.form tries just that.
    void FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {}
};

// Forms that a trial reading must not stand in with: one makes a component of its own when it is
// made, as a form that reads its description does; the other adds a property that only it takes.
class TDtMaking : public TDtFormBase {
    VCL_CLASS(TDtMaking, TDtFormBase)
public:
    // The new edit gets the form as its owner and is destroyed with it. Were this constructor run
    // in a trial, a Made1 in the text would meet a component of the same name and be refused.
    explicit TDtMaking(TComponent* AOwner) : TDtFormBase(AOwner) { (new TDtEdit(this))->SetName("Made1"); }
};

class TDtPicky : public TDtMaking {
    VCL_CLASS(TDtPicky, TDtMaking)
public:
    using TDtMaking::TDtMaking;
    [[nodiscard]] int Extra() const { return 0; }
    // Asks the object for its real class instead of relying on the static type. A setter called on
    // an object of an ancestor's class would be noticed here and would show up as a fault of the
    // trial.
    void SetExtra(int /*AValue*/) {
        if (!Is<TDtPicky>())
            throw EInvalidOperation("Extra set on a form that is not a TDtPicky");
    }
};

// A form with published fields, and a view on it that publishes nothing: their constructors are the
// application's code, which a trial does not run.
class TDtFielded : public TDtFormBase {
    VCL_CLASS(TDtFielded, TDtFormBase)
public:
    explicit TDtFielded(TComponent* AOwner) : TDtFormBase(AOwner) { ++Made; }
    // Counts constructions and runs of FormCreate together, so a single zero rules out both. It is
    // shared by the process and not reset, which means that the expectation of zero holds as long
    // as no test makes a TDtFielded on purpose.
    static inline int Made = 0;
    TDtEdit* Edit1 = nullptr;
    void FormCreate(TObject* /*Sender*/) { ++Made; } // on a stand-in, a TDtFielded it is not
};

class TDtFieldedView : public TDtFielded {
    VCL_CLASS(TDtFieldedView, TDtFielded)
public:
    using TDtFielded::TDtFielded;
};

// A component that links to a form of the view's own class, which a stand-in is not.
class TDtLink : public TComponent {
    VCL_CLASS(TDtLink, TComponent)
public:
    using TComponent::TComponent;
    [[nodiscard]] TDtFieldedView* Form() const { return FForm; }
    // Null clears the link and needs no check. For anything else the real class is asked, so a
    // form of an ancestor's class passed under this type is refused before the link changes.
    void SetForm(TDtFieldedView* AForm) {
        if (AForm != nullptr && !AForm->Is<TDtFieldedView>())
            throw EInvalidOperation("a link to a form that is not a TDtFieldedView");
        FForm = AForm;
    }

private:
    TDtFieldedView* FForm = nullptr;
};

// A component that reads a description of its own when it is made, with a fault on its line 2.
class TDtInner : public TComponent {
    VCL_CLASS(TDtInner, TComponent)
public:
    // The inner reading starts when the base part is complete, and virtual calls already reach
    // TDtInner, so the class named in the text fits. Its fault leaves through the constructor,
    // which means that the outer reading sees the creation of the component fail.
    explicit TDtInner(TComponent* AOwner) : TComponent(AOwner) {
        ReadComponent(this, TDescription{"inner.form", "Inner: TDtInner {\n    Nope = 1\n}\n"});
    }
};

} // namespace

// A description reaches members by these strings alone. Renaming a C++ member changes nothing for
// the texts, while changing a string breaks each text that uses it.
VCL_PUBLISH(TDtFielded) {
    p.Field("Edit1", &TDtFielded::Edit1);
    p.Method<&TDtFielded::FormCreate>("FormCreate");
}
VCL_PUBLISH(TDtFieldedView) {}
VCL_PUBLISH(TDtLink) {
    p.Property("Form", &TDtLink::Form, &TDtLink::SetForm);
}
VCL_PUBLISH(TDtInner) {}
VCL_PUBLISH(TDtMaking) {}
VCL_PUBLISH(TDtPicky) {
    p.Property("Extra", &TDtPicky::Extra, &TDtPicky::SetExtra);
}
VCL_PUBLISH(TDtFont) {
    p.Property("Name", &TDtFont::FName);
    p.Property("Height", &TDtFont::FHeight);
    // The map lets a text write DEFAULT_CHARSET where the field holds 1.
    p.Property("Charset", &TDtFont::FCharset, &DtCharsets);
}
// Two kinds of property meet here. Left, Color, Visible and Align name a member and are written
// directly, so the type and its names are the sole limits; Caption, Width, Buddy and Target go
// through a setter, whose code can record, refuse or keep notifications in order.
VCL_PUBLISH(TDtControl) {
    p.Property("Caption", &TDtControl::Caption, &TDtControl::SetCaption);
    p.Property("Left", &TDtControl::FLeft);
    p.Property("Width", &TDtControl::Width, &TDtControl::SetWidth);
    p.Property("Color", &TDtControl::FColor, &DtColors);
    p.Property("Visible", &TDtControl::FVisible);
    p.Property("Align", &TDtControl::FAlign);
    // Published with a getter alone: a text sets the font's own properties through it, and
    // assigning to Font itself is a fault (sub_object_assigned.form).
    p.SubObject("Font", &TDtControl::Font);
    p.Strings("Lines", &TDtControl::Lines);
    p.Property("Buddy", &TDtControl::Buddy, &TDtControl::SetBuddy);
    p.Property("Target", &TDtControl::Target, &TDtControl::SetTarget);
    p.Event("OnClick", &TDtControl::FOnClick);
}
// Empty blocks add no names. Caption, Left and the rest are still found, through TDtControl.
VCL_PUBLISH(TDtPanel) {}
VCL_PUBLISH(TDtEdit) {}
VCL_PUBLISH(TDtButton) {}
VCL_PUBLISH(TDtStubborn) {}
VCL_PUBLISH(TDtMenu) {}
VCL_PUBLISH(TDtItem) {
    p.Property("Caption", &TDtItem::FCaption);
    p.Event("OnClick", &TDtItem::FOnClick);
}
VCL_PUBLISH(TDtFormBase) {
    p.Property("Caption", &TDtFormBase::FCaption);
    p.Property("Left", &TDtFormBase::FLeft);
    p.Property("Color", &TDtFormBase::FColor, &DtColors);
    p.Property("BorderIcons", &TDtFormBase::FBorderIcons);
    p.SubObject("Font", &TDtFormBase::Font);
    p.Strings("Items", &TDtFormBase::Items);
    // Typed TDtMenu, so the property says what class a reference must have;
    // reference_wrong_class.form gives it an edit and is refused without a setter being run.
    p.Property("Menu", &TDtFormBase::Menu, &TDtFormBase::SetMenu);
    p.Event("OnClose", &TDtFormBase::FOnClose);
    p.Event("OnCreate", &TDtFormBase::FOnCreate);
}
VCL_PUBLISH(TDtRoot) {
    p.Field("Panel1", &TDtRoot::Panel1);
    p.Field("Edit1", &TDtRoot::Edit1);
    p.Field("Button1", &TDtRoot::Button1);
    p.Field("MainMenu1", &TDtRoot::MainMenu1);
    p.Field("N1", &TDtRoot::N1);
    p.Method<&TDtRoot::Button1Click>("Button1Click");
    p.Method<&TDtRoot::FormClose>("FormClose");
}
VCL_PUBLISH(TDtRootDerived) {}
VCL_PUBLISH(TDtForm) {
    p.Field("Edit1", &TDtForm::Edit1);
    p.Method<&TDtForm::Edit1Click>("Edit1Click");
    p.Method<&TDtForm::FormClose>("FormClose");
}

namespace {

// Opened in binary mode so that line ends arrive as they are in the file: one fixture ends its
// lines with a lone CR, and the compiled-in text is compared byte for byte. A missing file is a
// failed expectation and yields an empty text, because a function that returns a value cannot use
// a fatal assertion.
std::string ReadFixture(const std::string& AName) {
    std::ifstream in(std::string(APPSHELL_TEST_FIXTURES) + "/descriptions/" + AName, std::ios::binary);
    EXPECT_TRUE(in) << AName;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The description's text lives in the test, as a compiled-in one lives in the program.
struct TFixtureDescription {
    // The source is named from "descriptions/" on, without the directory of the machine, so that
    // fault texts such as "descriptions/good.form(18): ..." read the same wherever the tests run.
    explicit TFixtureDescription(const std::string& AName)
        : Source("descriptions/" + AName), Text(ReadFixture(AName)) {}
    [[nodiscard]] TDescription Get() const { return TDescription{Source, Text}; }
    std::string Source;
    std::string Text;
};

// Turns the outcome of a reading into one string that a table can compare. An exception of another
// class is not caught and fails the test, so a setter's own EConvertError has to arrive wrapped.
std::string MessageOf(TComponent* ARoot, const TDescription& ASource) {
    try {
        ReadComponent(ARoot, ASource);
    } catch (const EDescriptionError& e) {
        return e.Message();
    }
    return "(no fault)";
}

class DescriptionTest : public ::testing::Test {
protected:
    // Registers what the fixtures name. Classes left out, such as TDtLink and TDtInner, are
    // registered by the one test that needs them, and it withdraws them itself.
    void SetUp() override {
        Log().clear();
        RegisterClasses({classid<TDtControl>(), classid<TDtPanel>(), classid<TDtEdit>(), classid<TDtButton>(),
                         classid<TDtStubborn>(), classid<TDtMenu>(), classid<TDtItem>(), classid<TDtFont>(),
                         classid<TDtRoot>(), classid<TDtForm>()});
    }
    // The same list as in SetUp, and the two must stay equal: a class missing here would remain
    // registered for the tests that follow in the process.
    void TearDown() override {
        for (TClass c : {classid<TDtControl>(), classid<TDtPanel>(), classid<TDtEdit>(), classid<TDtButton>(),
                         classid<TDtStubborn>(), classid<TDtMenu>(), classid<TDtItem>(), classid<TDtFont>(),
                         classid<TDtRoot>(), classid<TDtForm>()})
            UnRegisterClass(c);
    }
};

// --- Reading a sound description -------------------------------------------------------------------

TEST_F(DescriptionTest, CreatesComponentsInDescriptionOrderWithNamesAndParents) {
    const TFixtureDescription good("good.form");
    TDtRoot root(nullptr);
    ReadComponent(&root, good.Get());

    EXPECT_EQ(root.Name(), "frmGood");
    // The order of the text, an object before the ones nested in it: Edit1 follows its Panel1, and
    // N1 stands between mnuFile, which holds it, and mnuWork.
    const std::vector<std::string> expected{"Panel1",    "Edit1",   "Button1", "Spare",
                                            "MainMenu1", "mnuFile", "N1",      "mnuWork"};
    // Fatal, because the loop indexes expected by the number of components.
    ASSERT_EQ(root.ComponentCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < root.ComponentCount(); ++i) {
        EXPECT_EQ(root.Components(i)->Name(), expected[static_cast<std::size_t>(i)]) << i;
        // Ownership is flat where parenthood is nested: Edit1 sits in Panel1, yet the root owns
        // it, which is why FindComponent on the root reaches objects at every depth.
        EXPECT_EQ(root.Components(i)->Owner(), &root);
    }

    // The enclosing object is the parent; the menu has none and its items are added to it.
    EXPECT_EQ(root.Panel1->FParent, &root);
    EXPECT_EQ(root.Edit1->FParent, root.Panel1);
    EXPECT_EQ(root.Button1->FParent, &root);
    auto* mnuFile = dyn_cast<TDtItem>(root.FindComponent("mnuFile"));
    auto* mnuWork = dyn_cast<TDtItem>(root.FindComponent("mnuWork"));
    ASSERT_NE(mnuFile, nullptr);
    ASSERT_NE(mnuWork, nullptr);
    EXPECT_EQ(root.MainMenu1->FItems, (std::vector<TDtItem*>{mnuFile, mnuWork}));
    EXPECT_EQ(mnuFile->FItems, std::vector<TDtItem*>{root.N1});
    EXPECT_EQ(root.N1->FParent, mnuFile);
}

TEST_F(DescriptionTest, SetsEveryKindOfValue) {
    const TFixtureDescription good("good.form");
    TDtRoot root(nullptr);
    ReadComponent(&root, good.Get());

    // Bytes of UTF-8 are compared: \xC3\xA9 is one character of two bytes and \xF0\x9F\x98\x80 one
    // of four, next to a quote, a tab and a backslash.
    EXPECT_EQ(root.FCaption, "좋은 \"폼\"\t\\ \xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(root.FLeft, -12);
    EXPECT_EQ(root.Tag(), 0x7F);
    EXPECT_EQ(root.FColor, -15);
    EXPECT_EQ(root.FBorderIcons, (TDtBorderIcons{dbiSystemMenu, dbiMaximize}));
    EXPECT_EQ(root.Font()->FName, "MS Sans Serif");
    EXPECT_EQ(root.Font()->FHeight, -11);
    EXPECT_EQ(root.Font()->FCharset, 1);
    EXPECT_EQ(root.Items()->Lines(), (TStringVector{"aaa", "bbb"}));

    EXPECT_EQ(root.Panel1->FAlign, dalTop);
    EXPECT_EQ(root.Edit1->Caption(), "Edit1");
    EXPECT_EQ(root.Edit1->FLeft, 8);
    EXPECT_FALSE(root.Edit1->FVisible);
    EXPECT_TRUE(root.Button1->FVisible);
    EXPECT_EQ(root.Button1->Caption(), "확인");
    EXPECT_TRUE(root.Button1->Lines()->Lines().empty());
    auto* spare = dyn_cast<TDtControl>(root.FindComponent("Spare"));
    ASSERT_NE(spare, nullptr);
    // Strings of a list stay as written: the equals sign, the dots and the # inside them mean
    // nothing to the reader.
    EXPECT_EQ(spare->Lines()->Lines(), (TStringVector{"picture arrow", ". = none", "k = #000000", "..kk"}));
    EXPECT_EQ(spare->FColor, 0x00FF00);
    EXPECT_EQ(root.N1->FCaption, "현재작업닫기");
}

// True, False and nil are words of the text, and like every name in it they ignore ASCII case.
TEST_F(DescriptionTest, TrueFalseAndNilIgnoreAsciiCase) {
    const struct {
        const char* Words;
        bool Visible; // TDtControl starts visible
    } cases[] = {
        {"Visible = True", true},
        {"Visible = False", false},
        {"Visible = true", true},
        {"Visible = FALSE", false},
        {"Visible = tRuE", true},
        {"Visible = fAlSe", false},
        {"Visible = TRUE  Buddy = NIL  OnClick = Nil", true},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string("frmCase: TDtForm {\n    Edit1: TDtEdit { ") + c.Words + " }\n}\n";
        // A fresh root for each row: Edit1 would be a duplicate name in a root that had been read
        // before, and Visible has to start from its default again.
        TDtForm root(nullptr);
        EXPECT_EQ(MessageOf(&root, TDescription{"inline.form", text}), "(no fault)") << c.Words;
        ASSERT_NE(root.Edit1, nullptr) << c.Words;
        EXPECT_EQ(root.Edit1->FVisible, c.Visible) << c.Words;
        EXPECT_EQ(root.Edit1->Buddy(), nullptr) << c.Words;
    }
}

TEST_F(DescriptionTest, ResolvesReferencesForwardBackwardAndToTheRoot) {
    const TFixtureDescription good("good.form");
    TDtRoot root(nullptr);
    ReadComponent(&root, good.Get());

    EXPECT_EQ(root.Menu(), root.MainMenu1); // named before MainMenu1 exists
    EXPECT_EQ(root.Edit1->Buddy(), root.Panel1);
    EXPECT_EQ(root.Button1->Target(), &root);

    // The references are live: they clear when their target goes.
    delete root.MainMenu1;
    // SetMenu had asked the menu for notice, and TDtFormBase::Notification set the reference to
    // null when the menu was destroyed.
    EXPECT_EQ(root.Menu(), nullptr);
}

TEST_F(DescriptionTest, BindsFieldsAndHandlersToTheRoot) {
    const TFixtureDescription good("good.form");
    TDtRoot root(nullptr);
    ReadComponent(&root, good.Get());

    EXPECT_EQ(root.Panel1, root.FindComponent("Panel1"));
    EXPECT_EQ(root.Edit1, root.FindComponent("Edit1"));
    EXPECT_EQ(root.Button1, root.FindComponent("Button1"));
    EXPECT_EQ(root.MainMenu1, root.FindComponent("MainMenu1"));
    EXPECT_EQ(root.N1, root.FindComponent("N1"));

    ASSERT_TRUE(root.Button1->FOnClick.Assigned());
    // Data is the object half of the bound method. It is compared first because a handler bound to
    // another object would count its clicks elsewhere.
    EXPECT_EQ(root.Button1->FOnClick.Ref().Data, &root);
    root.Button1->FOnClick(root.Button1);
    EXPECT_EQ(root.Clicks, 1);
    EXPECT_EQ(root.LastSender, root.Button1);
    root.N1->FOnClick(root.N1); // one handler may serve several events
    EXPECT_EQ(root.Clicks, 2);
    EXPECT_EQ(root.LastSender, root.N1);

    TCloseAction action = caHide;
    root.FOnClose(&root, action);
    EXPECT_EQ(action, caFree);
    EXPECT_FALSE(root.Edit1->FOnClick.Assigned());
}

TEST_F(DescriptionTest, ParentComesBeforePropertiesAndLoadedComesLastInCreationOrder) {
    const TFixtureDescription good("good.form");
    TDtRoot root(nullptr);
    ReadComponent(&root, good.Get());

    EXPECT_TRUE(root.Edit1->FLoadingWhenCaptionSet);
    EXPECT_EQ(root.Edit1->FParentWhenCaptionSet, root.Panel1);
    // Parents are given while the components are made, and Loaded starts when the last one exists.
    // That makes four "parent" lines, for the controls (the menu has no parent and its items do
    // not log), and nine "loaded" lines: eight components in order of creation, then the root,
    // whose OnCreate may thus count on finished children.
    const std::vector<std::string> expected{
        "parent Panel1", "parent Edit1",   "parent Button1", "parent Spare",     "loaded Panel1",
        "loaded Edit1",  "loaded Button1", "loaded Spare",   "loaded MainMenu1", "loaded mnuFile",
        "loaded N1",     "loaded mnuWork", "loaded frmGood"};
    EXPECT_EQ(Log(), expected);
    EXPECT_FALSE(root.IsLoading());
    for (int i = 0; i < root.ComponentCount(); ++i)
        EXPECT_FALSE(root.Components(i)->IsLoading()) << i;
}

TEST_F(DescriptionTest, ADerivedClassReadsItsAncestorsDescription) {
    const TFixtureDescription good("good.form");
    // The text names TDtRoot and the object is a descendant, which is accepted; the opposite, a
    // text of a class that the object does not descend from, is root_class_mismatch.form. The
    // fields and handlers come from the ancestor's publication.
    TDtRootDerived root(nullptr);
    ReadComponent(&root, good.Get());
    EXPECT_EQ(root.ComponentCount(), 8);
    EXPECT_NE(root.Button1, nullptr);
    root.Button1->FOnClick(root.Button1);
    EXPECT_EQ(root.Clicks, 1);
}

TEST_F(DescriptionTest, ASecondInstanceUnderTheSameOwnerGetsADistinctName) {
    const TFixtureDescription good("good.form");
    TComponent owner(nullptr);
    auto* first = new TDtRoot(&owner);
    ReadComponent(first, good.Get());
    auto* second = new TDtRoot(&owner);
    ReadComponent(second, good.Get());
    auto* third = new TDtRoot(&owner);
    ReadComponent(third, good.Get());
    EXPECT_EQ(first->Name(), "frmGood");
    // The name in the text is taken under this owner, so a number is added: _1, then _2. The
    // components inside keep their names, because each root owns its own set.
    EXPECT_EQ(second->Name(), "frmGood_1");
    EXPECT_EQ(third->Name(), "frmGood_2");
    EXPECT_EQ(second->ComponentCount(), 8);
}

// A description is read many times (a form each time one is made); what it was read from last time
// must not decide what it reads now.
TEST_F(DescriptionTest, ReadingAgainFollowsTheTextAndTheRegistry) {
    const TFixtureDescription good("good.form");
    // One buffer, two texts: the same address must not bring back the other text's form.
    std::string text = good.Text;
    TDtRoot first(nullptr);
    ReadComponent(&first, TDescription{good.Source, text});
    const std::string::size_type at = text.find("Left = -12");
    // Fatal, since replacing at npos would throw. The old and the new text are both ten characters
    // long, so the buffer neither grows nor moves, and the second reading sees other contents at
    // the same address.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "Left = -34");
    TDtRoot second(nullptr);
    ReadComponent(&second, TDescription{good.Source, text});
    EXPECT_EQ(first.FLeft, -12);
    EXPECT_EQ(second.FLeft, -34);

    // A class withdrawn since the last reading is missed now, and found again once it is back.
    UnRegisterClass(classid<TDtPanel>());
    TDtRoot without(nullptr);
    EXPECT_EQ(MessageOf(&without, good.Get()), "descriptions/good.form(18): Class TDtPanel not found");
    // The class is missed before anything has been left in the root.
    EXPECT_EQ(without.ComponentCount(), 0);
    RegisterClass(classid<TDtPanel>());
    TDtRoot again(nullptr);
    ReadComponent(&again, good.Get());
    EXPECT_EQ(again.ComponentCount(), 8);
    EXPECT_EQ(again.Panel1->FParent, &again);
}

TEST_F(DescriptionTest, AComponentWithoutAFieldIsFine) {
    const TFixtureDescription good("good.form");
    TDtRoot root(nullptr);
    ReadComponent(&root, good.Get());
    EXPECT_NE(root.FindComponent("Spare"), nullptr);
    // A component without a field is accepted by the check as well. The reverse is a fault: a
    // published field that finds no component, as in field_without_component.form.
    EXPECT_TRUE(CheckDescription(good.Get(), classid<TDtRoot>()).empty());
}

// vcl_add_descriptions(vcl_tests fixtures/descriptions/good.form) compiles the fixture in.
#if __has_include("good.form.h")
#include "good.form.h"

TEST_F(DescriptionTest, ACompiledInDescriptionIsTheFileWithItsProjectPath) {
    // The compiled-in source is the path within the project, longer than the "descriptions/" form
    // that TFixtureDescription gives to the same file.
    EXPECT_EQ(good_form.Source, "tests/vcl/fixtures/descriptions/good.form");
    EXPECT_EQ(good_form.Text, ReadFixture("good.form"));
    TDtRoot root(nullptr);
    ReadComponent(&root, good_form);
    EXPECT_EQ(root.ComponentCount(), 8);
    EXPECT_EQ(root.Button1->Caption(), "확인");
}
#endif

// --- Faults ----------------------------------------------------------------------------------------

struct TFaultCase {
    const char* File;
    // Counted from 1, and the line of the faulty spot itself: for a value that a setter refuses it
    // is the property's line, for a parent or Loaded that refuses it is the object's.
    int Line;
    const char* Reason;
    bool FoundByCheck;     // false: only a live object can refuse it
    const char* Note = ""; // what the check adds on how to mend it
};

// A row is one fixture with one fault, and three tests run on it. To add a row, keep the file name
// unique up to its first dot, since the test's name is made from that part. Reason is compared in
// full by all three; Note by the check's test alone, so the four rows marked false have no use for
// one.
const TFaultCase FaultCases[] = {
    {"syntax_missing_colon.form", 3,
     "syntax error: expected '=' (a property) or ':' (an object) after Box1, found the name TDtControl",
     true},
    {"syntax_unclosed_object.form", 4,
     "syntax error: expected '}' to close frmBad (opened on line 1), found the end of the text", true},
    {"syntax_unterminated_string.form", 3, "syntax error: unterminated string (a string ends on its line)",
     true},
    {"syntax_bad_escape.form", 3,
     "syntax error: unknown escape \\d in a string (known: \\\" \\\\ \\n \\t \\uXXXX)", true},
    {"syntax_stray_character.form", 3, "syntax error: unexpected character '@'", true},
    {"syntax_unclosed_list.form", 4, "syntax error: expected ',' or ']' in a list, found the name Edit1",
     true},
    {"syntax_missing_value.form", 4, "syntax error: expected a value after \"Caption =\", found '}'", true},
    {"syntax_empty.form", 1, "syntax error: the description is empty: expected \"<name>: <class> {\"", true},
    {"syntax_text_after_root.form", 4,
     "syntax error: expected the end of the text after the root object, found the name frmMore", true},
    {"syntax_number_out_of_range.form", 3, "syntax error: number out of range", true},
    {"syntax_fraction.form", 3, "syntax error: numbers are whole: a fraction cannot be given", true},
    {"syntax_single_slash.form", 2, "syntax error: a comment starts with '#' or '//'", true},
    {"syntax_lone_surrogate.form", 2, "syntax error: \\u: a high surrogate must be followed by a low one",
     true},
    {"syntax_invalid_utf8.form", 2, "syntax error: a string that is not valid UTF-8", true},
    {"unknown_class.form", 3, "Class TNoSuchControl not found", true,
     "a description knows the classes that the program's modules register while they are initialised "
     "(RegisterClass; a view's class, RegisterView)"},
    {"misspelt_class.form", 3, "Class TDtEditt not found", true, "did you mean TDtEdit?"},
    {"not_a_component_class.form", 3, "TDtFont is not a component class that a description can create", true},
    {"root_class_mismatch.form", 1,
     "the description is of class TDtRoot, which is not TDtForm or one of its ancestors", true},
    {"unknown_property.form", 3, "TDtEdit has no property Captoin", true, "did you mean Caption?"},
    {"lone_cr_line_ends.form", 4, "TDtEdit has no property Captoin", true, "did you mean Caption?"},
    {"unknown_sub_property.form", 2, "TDtFont has no property Nmae (in Font.Nmae)", true,
     "did you mean Name?"},
    {"not_a_sub_object.form", 3, "Caption is not a sub-object, so Caption.Text cannot be set through it",
     true},
    {"sub_object_assigned.form", 3, "Font is a sub-object: set its properties (Font.<property> = ...)", true},
    {"name_as_property.form", 3,
     "an object's name is given before its class (\"Name: TClass {\"), not as a property", true},
    {"property_set_twice.form", 4, "caption is set twice in Edit1 (first on line 3)", true},
    {"wrong_value_type.form", 3, "Left expects a number, not a string", true},
    {"number_beyond_the_type.form", 3, "Left expects a number from -2147483648 to 2147483647, not 4294967616",
     true},
    {"unknown_enum_identifier.form", 3, "dalMiddle is not an identifier of TDtAlign (for Align)", true},
    {"misspelt_enum_identifier.form", 3, "dalClinet is not an identifier of TDtAlign (for Align)", true,
     "did you mean dalClient?"},
    {"unknown_integer_identifier.form", 2, "dclNoSuchColour is not an identifier of TDtColor (for Color)",
     true},
    {"number_for_enumeration.form", 3, "Align expects an identifier of TDtAlign, not a number", true},
    {"wrong_boolean.form", 3, "Visible expects True or False, not the identifier Yes", true},
    {"unknown_set_member.form", 2, "dbiHelp is not an identifier of TDtBorderIcon (for BorderIcons)", true},
    {"set_of_strings.form", 2, "BorderIcons is a set of TDtBorderIcon; a string is not an identifier", true},
    {"set_without_brackets.form", 2,
     "BorderIcons expects a set of TDtBorderIcon, [a, b, ...], not the identifier dbiSystemMenu", true},
    {"string_list_with_identifier.form", 4, "Items is a list of strings; the identifier bbb is not a string",
     true},
    {"handler_not_found.form", 3, "handler Edit1Clik not found: TDtForm publishes no method of that name",
     true, "did you mean Edit1Click?"},
    {"handler_wrong_signature.form", 3,
     "handler FormClose of TDtForm does not fit OnClick: it takes (vcl::TObject*, vcl::TCloseAction&), and "
     "the event passes (vcl::TObject*)",
     true},
    {"handler_given_a_string.form", 3, "OnClick expects the name of a handler method, or nil, not a string",
     true},
    {"field_wrong_class.form", 2, "field Edit1 of TDtForm holds a TDtEdit, and Edit1 is a TDtButton", true},
    {"field_without_component.form", 1, "field Edit1 of TDtForm names no component of the description", true},
    {"unresolved_reference.form", 2, "Menu: no component named MainMenu2 in the description", true,
     "did you mean MainMenu1?"},
    {"reference_wrong_class.form", 2, "Menu expects a TDtMenu, and Edit1 is a TDtEdit", true},
    {"duplicate_name.form", 4, "a component named edit1 already exists (line 2)", true},
    {"setter_refuses.form", 4, "Width cannot be negative (-5)", false},
    {"parent_refuses.form", 3, "a TDtItem goes in a menu or an item, not in Edit1", false},
    {"loaded_refuses.form", 3, "TDtStubborn refuses to load", false},
    {"pictures_refused.form", 7, "Pictures line 3: a row has 1 characters, 16 expected", false},
};

// GoogleTest finds this by the argument's type and uses it in its output; without it a row would
// be printed as raw bytes.
void PrintTo(const TFaultCase& ACase, std::ostream* AOut) {
    *AOut << ACase.File;
}

// Takes the clearing of the log and the registry from DescriptionTest and adds GetParam, which
// hands a test its row.
class DescriptionFaultTest : public DescriptionTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(DescriptionFaultTest, NamesTheLineAndLeavesNothingBehind) {
    const TFaultCase& c = GetParam();
    const TFixtureDescription bad(c.File);
    TDtForm root(nullptr);
    // The whole message is compared, source, line and reason, as the user of a program would see
    // it.
    EXPECT_EQ(MessageOf(&root, bad.Get()), Format("descriptions/%s(%d): %s", c.File, c.Line, c.Reason));
    // What the failed reading had made is gone, and the pointers that had been set to it are null
    // again. A root that kept a pointer here would hold a destroyed component.
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(root.Edit1, nullptr);
    EXPECT_EQ(root.Menu(), nullptr);
    EXPECT_FALSE(root.IsLoading());
}

TEST_P(DescriptionFaultTest, TheCheckFindsTheSameFaultWithoutBuilding) {
    const TFaultCase& c = GetParam();
    const TFixtureDescription bad(c.File);
    // The class is passed and not an object, so setters, parents and Loaded have no chance to
    // refuse.
    const std::vector<TDescriptionFault> faults = CheckDescription(bad.Get(), classid<TDtForm>());
    if (!c.FoundByCheck) {
        EXPECT_TRUE(faults.empty());
        return;
    }
    // Fatal, because the first fault is read below. The size also shows that one mistake does not
    // bring further complaints after it.
    ASSERT_EQ(faults.size(), 1U) << "one fault per fixture";
    EXPECT_EQ(faults[0].Line, c.Line);
    EXPECT_EQ(faults[0].Reason, c.Reason);
    EXPECT_EQ(faults[0].Note, c.Note);
}

TEST_P(DescriptionFaultTest, TryingItFindsWhatReadingFinds) {
    // Even what only a live object refuses, on a stand-in for the root.
    const TFaultCase& c = GetParam();
    const TFixtureDescription bad(c.File);
    // Unlike the check, this has to report the four rows marked FoundByCheck = false too, so there
    // is no early return.
    const std::vector<TDescriptionFault> faults = TryDescription(bad.Get(), classid<TDtForm>());
    ASSERT_EQ(faults.size(), 1U) << "one fault per fixture, as the check and the reading find";
    EXPECT_EQ(faults[0].Line, c.Line);
    EXPECT_EQ(faults[0].Reason, c.Reason);
}

TEST_F(DescriptionTest, TryingStandsInWithAnAncestorThatMakesNothingAndTakesOnlyItsOwnProperties) {
    // The stand-in is TDtFormBase: TDtPicky and TDtMaking make Made1 when they are made, and only a
    // TDtPicky takes Extra.
    const std::string sound = "frmTry: TDtPicky {\n"
                              "    Caption = \"try\"\n"
                              "    Extra = 1\n"
                              "    Made1: TDtEdit { }\n"
                              "}\n";
    EXPECT_TRUE(TryDescription(TDescription{"inline.form", sound}, classid<TDtPicky>()).empty());

    const std::string refused = "frmTry: TDtPicky {\n"
                                "    Extra = 1\n"
                                "    Made1: TDtEdit { }\n"
                                "    Edit2: TDtEdit { Width = -5 }\n"
                                "}\n";
    const std::vector<TDescriptionFault> faults =
        TryDescription(TDescription{"inline.form", refused}, classid<TDtPicky>());
    ASSERT_EQ(faults.size(), 1U);
    // Leaving Extra out does not move the count of lines or hide later faults: the bad width is
    // still found where it stands.
    EXPECT_EQ(faults[0].Line, 4);
    EXPECT_EQ(faults[0].Reason, "Width cannot be negative (-5)");

    // Neither the view's class nor its ancestor with fields stands in; its handlers and a link to the
    // view itself are left out with them.
    RegisterClass(classid<TDtLink>());
    const std::string view = "frmTry: TDtFieldedView {\n"
                             "    OnCreate = FormCreate\n"
                             "    Edit1: TDtEdit { }\n"
                             "    Link1: TDtLink { Form = frmTry }\n"
                             "}\n";
    const std::vector<TDescriptionFault> linked =
        TryDescription(TDescription{"inline.form", view}, classid<TDtFieldedView>());
    // Withdrawn right after its single use, because TearDown does not know this class.
    UnRegisterClass(classid<TDtLink>());
    // The text after << is evaluated when the expectation fails and not otherwise, so front() is
    // not called on the empty list.
    EXPECT_TRUE(linked.empty()) << linked.front().Reason;
    const std::string viewRefused = "frmTry: TDtFieldedView {\n"
                                    "    Edit1: TDtEdit { Width = -5 }\n"
                                    "}\n";
    // Leaving out what belongs to the view must not make the trial blind: the controls on it are
    // still built, and the negative width is refused.
    EXPECT_EQ(TryDescription(TDescription{"inline.form", viewRefused}, classid<TDtFieldedView>()).size(), 1U);
    // Zero after two trials of the view: neither its constructor nor its FormCreate has run.
    EXPECT_EQ(TDtFielded::Made, 0);
}

TEST_F(DescriptionTest, TryingNamesAFaultOfANestedDescriptionByTheLineOfItsComponent) {
    RegisterClass(classid<TDtInner>());
    const std::string text = "frmTry: TDtForm {\n"
                             "    Edit1: TDtEdit { }\n"
                             "    Inner1: TDtInner { }\n"
                             "}\n";
    const std::vector<TDescriptionFault> faults =
        TryDescription(TDescription{"outer.form", text}, classid<TDtForm>());
    UnRegisterClass(classid<TDtInner>());
    ASSERT_EQ(faults.size(), 1U);
    EXPECT_EQ(faults[0].Line, 3);
    EXPECT_EQ(faults[0].Reason, "inner.form(2): TDtInner has no property Nope");
}

// GoogleTest accepts letters, digits and underscores in such a name and advises against the
// underscore, so unknown_class.form becomes unknownXclass.
std::string FaultCaseName(const ::testing::TestParamInfo<TFaultCase>& AInfo) {
    std::string name = AInfo.param.File;
    name = name.substr(0, name.find('.'));
    for (char& ch : name)
        if (ch == '_')
            ch = 'X';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DescriptionFaultTest, ::testing::ValuesIn(FaultCases), FaultCaseName);

TEST_F(DescriptionTest, AFaultAfterFieldsWereBoundResetsThem) {
    // TDtStubborn refuses in Loaded, which runs once every field is bound.
    const TFixtureDescription bad("loaded_refuses.form");
    TDtForm root(nullptr);
    EXPECT_THROW(ReadComponent(&root, bad.Get()), EDescriptionError);
    EXPECT_EQ(root.Edit1, nullptr);
    EXPECT_EQ(root.ComponentCount(), 0);
}

TEST_F(DescriptionTest, AFaultLeavesWhatTheRootAlreadyOwnedAlone) {
    TDtForm root(nullptr);
    // Owned by the root and named before the reading begins, so it is neither part of the text nor
    // the reading's to remove.
    auto* own = new TDtControl(&root);
    own->SetName("Own1");
    const std::string text = "frmBad: TDtForm {\n"
                             "    Edit1: TDtEdit { }\n"
                             "    Own1: TDtControl { }\n" // taken by the root's own component
                             "}\n";
    const std::string message = MessageOf(&root, TDescription{"inline.form", text});
    EXPECT_EQ(message, "inline.form(3): " + Format(msg::DuplicateName, "Own1"));
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components(0), own);
    EXPECT_EQ(root.Edit1, nullptr);
}

TEST_F(DescriptionTest, TheRootMayKeepPropertiesSetBeforeAFault) {
    const std::string text = "frmBad: TDtForm {\n"
                             "    Caption = \"kept\"\n"
                             "    Edit1: TDtEdit { Width = -1 }\n"
                             "}\n";
    TDtForm root(nullptr);
    EXPECT_THROW(ReadComponent(&root, TDescription{"inline.form", text}), EDescriptionError);
    EXPECT_EQ(root.FCaption, "kept");
    EXPECT_EQ(root.ComponentCount(), 0);
}

TEST_F(DescriptionTest, TheErrorCarriesSourceLineAndReasonApart) {
    const TFixtureDescription bad("unknown_class.form");
    TDtForm root(nullptr);
    try {
        ReadComponent(&root, bad.Get());
        FAIL() << "no fault";
    } catch (const EDescriptionError& e) {
        // Message() joins these three as source(line): reason, the form that the fault table
        // compares.
        EXPECT_EQ(e.Source(), "descriptions/unknown_class.form");
        EXPECT_EQ(e.Line(), 3);
        EXPECT_EQ(e.Reason(), "Class TNoSuchControl not found");
    }
}

// The column counts characters from 1, a tab and a Korean letter as one, and is where the fault
// is: the token, the escape, the class, the path, the value, the item or the object's name.
TEST_F(DescriptionTest, AFaultNamesItsColumn) {
    // First row, counted by hand: two spaces, Edit1: in 3 to 8, TDtEdit in 10 to 16, the brace at
    // 18, Left in 20 to 23, the equals sign at 25 and @ at 27. With one tab in place of the two
    // spaces it is 26. In the third row the two Korean letters count as two; counted in bytes they
    // would be six, and the 42 would be 46.
    const struct {
        const char* Body; // of frmX: TDtForm, from line 2
        int Line;
        int Column;
        const char* Reason;
    } cases[] = {
        {"  Edit1: TDtEdit { Left = @ }", 2, 27, "syntax error: unexpected character '@'"},
        {"\tEdit1: TDtEdit { Left = @ }", 2, 26, "syntax error: unexpected character '@'"},
        {"  Edit1: TDtEdit { Caption = \"한글\" Left = @ }", 2, 42, "syntax error: unexpected character '@'"},
        {"  Edit1: TDtEdit { Caption = \"abc }", 2, 30,
         "syntax error: unterminated string (a string ends on its line)"},
        {"  Edit1: TDtEdit { Caption = \"한\\d\" }", 2, 32,
         "syntax error: unknown escape \\d in a string (known: \\\" \\\\ \\n \\t \\uXXXX)"},
        {"  Edit1: TDtEdit { Left = 99999999999999999999 }", 2, 27, "syntax error: number out of range"},
        {"  Edit1: TDtEdit { }", 2, 21,
         "syntax error: expected '}' to close frmX (opened on line 1), found the end of the text"},
        {"  Edit1: TDtEdit { }\n  Box1: TNoSuch { }\n}", 3, 9, "Class TNoSuch not found"},
        {"  Edit1: TDtEdit { Font.Nmae = \"x\" }\n}", 2, 20, "TDtFont has no property Nmae (in Font.Nmae)"},
        {"  Edit1: TDtEdit {\n    Left = \"x\" }\n}", 3, 12, "Left expects a number, not a string"},
        {"  BorderIcons = [dbiSystemMenu, dbiHelp]\n  Edit1: TDtEdit { }\n}", 2, 33,
         "dbiHelp is not an identifier of TDtBorderIcon (for BorderIcons)"},
        {"  Menu = MainMenu2\n  Edit1: TDtEdit { }\n}", 2, 10,
         "Menu: no component named MainMenu2 in the description"},
        {"  Edit1: TDtEdit { }\n   edit1: TDtEdit { }\n}", 3, 4,
         "a component named edit1 already exists (line 2)"},
        // what a live object refuses, while the description is tried
        {"  Edit1: TDtEdit { Width = -5 }\n}", 2, 28, "Width cannot be negative (-5)"},
        {"  Edit1: TDtEdit {\n      N1: TDtItem { }\n  }\n}", 3, 7,
         "a TDtItem goes in a menu or an item, not in Edit1"},
        {"  Edit1: TDtEdit { }\n  Images: TImageList { Pictures = [\"picture dot\", \". = none\",\n   \".\"] "
         "}\n}",
         4, 4, "Pictures line 3: a row has 1 characters, 16 expected"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("frmX: TDtForm {\n") + c.Body;
        const std::vector<TDescriptionFault> faults =
            TryDescription(TDescription{"inline.form", text}, classid<TDtForm>());
        ASSERT_EQ(faults.size(), 1U) << c.Body;
        EXPECT_EQ(faults[0].Reason, c.Reason) << c.Body;
        EXPECT_EQ(faults[0].Line, c.Line) << c.Body;
        EXPECT_EQ(faults[0].Column, c.Column) << c.Body;
    }
    // A byte order mark is no character of the first line.
    const std::vector<TDescriptionFault> marked =
        CheckDescription(TDescription{"inline.form", "\xEF\xBB\xBF@"});
    ASSERT_EQ(marked.size(), 1U);
    EXPECT_EQ(marked[0].Column, 1);
}

TEST_F(DescriptionTest, TheCheckListsEveryFaultInOrder) {
    const std::string text = "frmBad: TDtForm {\n"
                             "    Captoin = \"x\"\n"
                             "    Edit1: TDtEdit { Left = True }\n"
                             "    Box1: TNoSuch { Anything = 1 }\n"
                             "    Box2: TDtControl { OnClick = Nowhere }\n"
                             "}\n";
    const std::vector<TDescriptionFault> faults = CheckDescription(TDescription{"inline.form", text});
    // Four and not five: nothing is known about the members of TNoSuch, so the property inside
    // Box1 is passed over. The check goes on after a fault, where reading stops at the first.
    ASSERT_EQ(faults.size(), 4U);
    EXPECT_EQ(faults[0].Line, 2);
    EXPECT_EQ(faults[1].Line, 3);
    EXPECT_EQ(faults[2].Line, 4);
    EXPECT_EQ(faults[2].Reason, "Class TNoSuch not found");
    EXPECT_EQ(faults[3].Line, 5);
}

TEST_F(DescriptionTest, EveryRepeatedSettingNamesTheFirstOne) {
    const std::string text = "frmBad: TDtForm {\n"
                             "    Font.Height = 10\n"
                             "    Font.Name = \"a\"\n"
                             "    FONT.height = 11\n"
                             "    Left = 1\n"
                             "    font.Height = 12\n"
                             "    Edit1: TDtEdit { Font.Height = 1 Left = 2 LEFT = 3 }\n"
                             "}\n";
    const std::vector<TDescriptionFault> faults = CheckDescription(TDescription{"inline.form", text});
    ASSERT_EQ(faults.size(), 3U);
    EXPECT_EQ(faults[0].Line, 4);
    EXPECT_EQ(faults[0].Reason, "FONT.height is set twice in frmBad (first on line 2)");
    EXPECT_EQ(faults[1].Line, 6);
    EXPECT_EQ(faults[1].Reason, "font.Height is set twice in frmBad (first on line 2)");
    EXPECT_EQ(faults[2].Line, 7);
    EXPECT_EQ(faults[2].Reason, "LEFT is set twice in Edit1 (first on line 7)");
}

TEST_F(DescriptionTest, TheCheckFindsTheRootClassInTheRegistry) {
    const std::string text = "frmX: TDtUnregisteredForm {\n}\n";
    const std::vector<TDescriptionFault> faults = CheckDescription(TDescription{"inline.form", text});
    ASSERT_EQ(faults.size(), 1U);
    EXPECT_EQ(faults[0].Line, 1);
    EXPECT_EQ(faults[0].Reason, "Class TDtUnregisteredForm not found");

    const TFixtureDescription good("good.form");
    EXPECT_TRUE(CheckDescription(good.Get()).empty()); // TDtRoot is registered
}

// --- Shortcuts --------------------------------------------------------------------------------------

// A menu item's and an action's shortcut, given as AValue.
std::string ShortCutText(const std::string& AValue) {
    return "frmKeys: TDtFormBase {\n"
           "    Menu1: TMainMenu {\n"
           "        Item1: TMenuItem { ShortCut = " +
           AValue +
           " }\n"
           "    }\n"
           "    List1: TActionList { Action1: TAction { ShortCut = " +
           AValue +
           " } }\n"
           "}\n";
}

TEST_F(DescriptionTest, AShortCutIsANumberOrAKeyText) {
    // Modifiers are accepted in either case and in either order. The number is the same value
    // written out: 16460 is 16384 for Ctrl plus 76, the code of L. An empty text and 0 both mean
    // no shortcut.
    const struct {
        const char* Value;
        TShortCut Expected;
    } cases[] = {
        {R"("Ctrl+L")", scCtrl | 'L'},
        {R"("shift+ctrl+f5")", scShift | scCtrl | 0x74},
        {R"("Alt+Enter")", scAlt | 0x0D},
        {R"("")", scNone},
        {"16460", scCtrl | 'L'}, // the number, as before
        {"0", scNone},
    };
    for (const auto& c : cases) {
        const std::string text = ShortCutText(c.Value);
        TDtFormBase root(nullptr);
        EXPECT_EQ(MessageOf(&root, TDescription{"inline.form", text}), "(no fault)") << c.Value;
        auto* item = dyn_cast<TMenuItem>(root.FindComponent("Item1"));
        auto* action = dyn_cast<TAction>(root.FindComponent("Action1"));
        ASSERT_NE(item, nullptr) << c.Value;
        ASSERT_NE(action, nullptr) << c.Value;
        EXPECT_EQ(item->ShortCut(), c.Expected) << c.Value;
        EXPECT_EQ(action->ShortCut(), c.Expected) << c.Value;
    }
}

TEST_F(DescriptionTest, ABadShortCutNamesWhatItExpected) {
    // A key text is taken whole or not at all: the key comes last, plus signs join the parts, and
    // function keys end before F25. F99999999999 holds a number too large for an int, which must
    // be refused and not wrap round to a valid key. A number has limits of its own, those of 16
    // bits.
    const struct {
        const char* Value;
        const char* Reason;
    } cases[] = {
        {R"("Ctrl+Foo")", R"(ShortCut expects a number or a key text such as "Ctrl+L", not "Ctrl+Foo")"},
        {R"("Ctrl+")", R"(ShortCut expects a number or a key text such as "Ctrl+L", not "Ctrl+")"},
        {R"("L+Ctrl")", R"(ShortCut expects a number or a key text such as "Ctrl+L", not "L+Ctrl")"},
        {R"("Ctrl L")", R"(ShortCut expects a number or a key text such as "Ctrl+L", not "Ctrl L")"},
        {R"("F25")", R"(ShortCut expects a number or a key text such as "Ctrl+L", not "F25")"},
        {R"("F99999999999")",
         R"(ShortCut expects a number or a key text such as "Ctrl+L", not "F99999999999")"},
        {R"("Ctrl+\"")", R"(ShortCut expects a number or a key text such as "Ctrl+L", not "Ctrl+\"")"},
        {"CtrlL", R"(ShortCut expects a number or a key text such as "Ctrl+L", not the identifier CtrlL)"},
        {R"(["Ctrl+L"])", R"(ShortCut expects a number or a key text such as "Ctrl+L", not a list)"},
        {"70000", "ShortCut expects a number from 0 to 65535, not 70000"},
    };
    for (const auto& c : cases) {
        const std::string text = ShortCutText(c.Value);
        TDtFormBase root(nullptr);
        EXPECT_EQ(MessageOf(&root, TDescription{"inline.form", text}),
                  std::string("inline.form(3): ") + c.Reason)
            << c.Value;
        EXPECT_EQ(root.ComponentCount(), 0) << c.Value;
        // The check finds it too, for the action as for the menu item.
        const std::vector<TDescriptionFault> faults =
            CheckDescription(TDescription{"inline.form", text}, classid<TDtFormBase>());
        // Two faults from one bad value, because the check carries on to the action.
        ASSERT_EQ(faults.size(), 2U) << c.Value;
        EXPECT_EQ(faults[0].Line, 3) << c.Value;
        EXPECT_EQ(faults[0].Reason, c.Reason) << c.Value;
        EXPECT_EQ(faults[1].Line, 5) << c.Value;
    }
}

TEST_F(DescriptionTest, ReadingNeedsARoot) {
    const TFixtureDescription good("good.form");
    // Another exception class than for a faulty text: the mistake is the caller's, and there is no
    // line to name.
    EXPECT_THROW(ReadComponent(nullptr, good.Get()), EInvalidOperation);
}

// --- The text ---------------------------------------------------------------------------------------

TDescObject ParseText(const std::string& AText) {
    return ParseDescription(TDescription{"inline.form", AText});
}

// Wraps the literal in the smallest object that parses and takes the value back out. The
// expectations are not fatal, since a function that returns a value cannot use those, so the
// literal has to give one property.
std::string StringValueOf(const std::string& ALiteral) {
    const TDescObject o = ParseText("a: T { S = " + ALiteral + " }");
    EXPECT_EQ(o.Properties.size(), 1U);
    EXPECT_EQ(o.Properties[0].Value.Kind, TDescValueKind::String);
    return o.Properties[0].Value.Text;
}

// Raw strings keep the backslashes for the parser to handle. The surrogate pair works out as
// 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which UTF-8 writes in the four bytes expected. Comment
// signs inside a string are ordinary characters.
TEST(DescriptionText, StringEscapes) {
    const struct {
        const char* Literal;
        const char* Expected;
    } cases[] = {
        {R"("")", ""},
        {R"("a\"b")", "a\"b"},
        {R"("a\\b")", "a\\b"},
        {R"("line\nnext")", "line\nnext"},
        {R"("tab\tstop")", "tab\tstop"},
        {R"("\u0041\u00e9\uAC00")", "A\xC3\xA9\xEA\xB0\x80"}, // 1, 2 and 3 bytes
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},            // a surrogate pair: 4 bytes
        {R"("# not a comment // either")", "# not a comment // either"},
        {"\"기본메뉴\"", "기본메뉴"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringValueOf(c.Literal), c.Expected) << c.Literal;
}

// Values are held in 64 bits, so 0x80000000 stays positive. The lowest number has a magnitude one
// above the highest, so the sign has to be known when the range is tested; one step further on
// either side is refused. So are digits followed by letters, 0x without digits, and a minus set
// apart from its number.
TEST(DescriptionText, NumbersAtTheirLimits) {
    const struct {
        const char* Literal;
        std::int64_t Expected;
    } cases[] = {
        {"0", 0},
        {"-11", -11},
        {"0x80000000", 0x80000000LL},
        {"-0x10", -16},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases) {
        const TDescObject o = ParseText(std::string("a: T { N = ") + c.Literal + " }");
        ASSERT_EQ(o.Properties.size(), 1U);
        EXPECT_EQ(o.Properties[0].Value.Kind, TDescValueKind::Integer) << c.Literal;
        EXPECT_EQ(o.Properties[0].Value.Integer, c.Expected) << c.Literal;
    }
    for (const char* bad : {"-9223372036854775809", "0x8000000000000000", "12abc", "0x", "- 1"})
        EXPECT_THROW(ParseText(std::string("a: T { N = ") + bad + " }"), EDescriptionError) << bad;
}

TEST(DescriptionText, TreeShapeLinesAndComments) {
    const TDescObject o = ParseText("\xEF\xBB\xBF" // a byte order mark is skipped
                                    "# heading\n"
                                    "root: TRoot {  // trailing comment\n"
                                    "    A.B.C = x\n"
                                    "    child: TChild { P = [\n"
                                    "        \"one\",\n"
                                    "        two, 3,\n"
                                    "    ] }\n"
                                    "    Q = []\n"
                                    "}\n"
                                    "# after the root\n");
    EXPECT_EQ(o.Name, "root");
    EXPECT_EQ(o.ClassName, "TRoot");
    EXPECT_EQ(o.Line, 2);
    ASSERT_EQ(o.Properties.size(), 2U);
    EXPECT_EQ(o.Properties[0].Path, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(o.Properties[0].Line, 3);
    EXPECT_EQ(o.Properties[0].Value.Kind, TDescValueKind::Identifier);
    EXPECT_EQ(o.Properties[1].Line, 8);
    EXPECT_EQ(o.Properties[1].Value.Kind, TDescValueKind::List);
    EXPECT_TRUE(o.Properties[1].Value.Items.empty());
    ASSERT_EQ(o.Children.size(), 1U);
    const TDescObject& child = o.Children[0];
    EXPECT_EQ(child.Line, 4);
    ASSERT_EQ(child.Properties.size(), 1U);
    const TDescValue& list = child.Properties[0].Value;
    // Three items, although a comma follows the last: a trailing comma adds no empty item. Each
    // item carries its own line, so a fault in a long list can point into it.
    ASSERT_EQ(list.Items.size(), 3U);
    EXPECT_EQ(list.Items[0].Kind, TDescValueKind::String);
    EXPECT_EQ(list.Items[0].Line, 5);
    EXPECT_EQ(list.Items[1].Kind, TDescValueKind::Identifier);
    EXPECT_EQ(list.Items[1].Line, 6);
    EXPECT_EQ(list.Items[2].Kind, TDescValueKind::Integer);
}

TEST(DescriptionText, APrintedTreeParsesToTheSameTree) {
    // What a string cannot hold as itself is escaped; properties come before nested objects.
    const TDescObject o = ParseText("a: T { b: U { } S = \"q\\\"b\\\\s\\n\\t\\u0001\\u000d é\"\n"
                                    "N = -9223372036854775808  L = [x, \"y\", 3,] E = []  F.G = nil }");
    const std::string printed = PrintDescription(o);
    EXPECT_EQ(printed, "a: T {\n"
                       "    S = \"q\\\"b\\\\s\\n\\t\\u0001\\u000D é\"\n"
                       "    N = -9223372036854775808\n"
                       "    L = [x, \"y\", 3]\n"
                       "    E = []\n"
                       "    F.G = nil\n"
                       "    b: U {\n"
                       "    }\n"
                       "}\n");
    EXPECT_EQ(ParseText(printed).Properties[0].Value.Text, "q\"b\\s\n\t\x01\r é");

    // Every fixture that parses prints to a text that prints the same again.
    int printedFixtures = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(APPSHELL_TEST_FIXTURES) + "/descriptions")) {
        const TFixtureDescription fixture(entry.path().filename().string());
        TDescObject tree;
        try {
            tree = ParseDescription(fixture.Get());
        } catch (const EDescriptionError&) {
            // Fixtures with a broken syntax have no tree to print; those whose fault lies in a
            // class or a value still parse and take part.
            continue;
        }
        const std::string once = PrintDescription(tree);
        // Compares two printings, which needs no comparison of trees: had the second parse lost or
        // changed something that is printed, the texts would differ.
        EXPECT_EQ(PrintDescription(ParseText(once)), once) << fixture.Source;
        ++printedFixtures;
    }
    // Guards the loop: with an empty directory, or if nothing parsed, it would pass without having
    // compared anything.
    EXPECT_GT(printedFixtures, 0);
}

TEST(DescriptionText, DeepNestingIsRefusedNotOverflowed) {
    // 100,000 objects opened and not one closed, 600,000 characters in all. The depth has to be
    // noticed on the way down, before the parser could complain about the missing braces at the
    // end of the text.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "a: T {";
    try {
        ParseText(text);
        FAIL() << "no fault";
    } catch (const EDescriptionError& e) {
        // Looks for part of the reason, so the permitted depth can change without breaking the
        // test.
        EXPECT_NE(e.Reason().find("nested deeper than"), std::string::npos) << e.Reason();
    }
}

// A reason repeats what had been read up to the gap, then names what came instead: after frmX the
// colon is missing and the name TDtForm is found. The wording grows with the position, so two
// missing tokens of the same root give different messages.
TEST(DescriptionText, AMissingTokenIsNamedWithWhereItWasExpected) {
    const struct {
        const char* Text;
        const char* Reason;
    } cases[] = {
        {"frmX TDtForm {\n}",
         "syntax error: expected ':' after the object name frmX, found the name TDtForm"},
        {"frmX: {\n}", "syntax error: expected a class name after \"frmX:\", found '{'"},
        {"frmX: TDtForm\n  Left = 1\n}",
         "syntax error: expected '{' after \"frmX: TDtForm\", found the name Left"},
        {"frmX: TDtForm {\n  Font.Height 3\n}",
         "syntax error: expected '=' after the property Font.Height, found the number 3"},
        {"frmX: TDtForm {\n  Font. = 3\n}", "syntax error: expected a property name after '.', found '='"},
        {"= 1", "syntax error: expected the name of the root object (\"<name>: <class> {\"), found '='"},
    };
    for (const auto& c : cases) {
        try {
            ParseText(c.Text);
            ADD_FAILURE() << "no fault: " << c.Text;
        } catch (const EDescriptionError& e) {
            EXPECT_EQ(e.Reason(), c.Reason) << c.Text;
        }
    }
}

TEST(DescriptionText, LinesEndWithLfCrLfOrALoneCrAndCommentsEndWithThem) {
    const struct {
        const char* Name;
        const char* End;
    } ends[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}};
    for (const auto& e : ends) {
        const std::string nl = e.End;
        // A comment ends at the line's end; a string may not run past it.
        for (const auto& [last, reason] :
             {std::pair{std::string("  B = @"), "unexpected character '@'"},
              {std::string("  B = \"open"), "unterminated string (a string ends on its line)"}}) {
            // Two comments and an empty line come before the faulty line, which makes it the
            // fifth. If a comment did not end at a lone CR it would swallow the rest of the text,
            // and the fault would be another one.
            const std::string text = "a: T {" + nl + "# one" + nl + "// two" + nl + nl + last + nl + "}";
            try {
                ParseText(text);
                ADD_FAILURE() << "no fault: " << e.Name;
            } catch (const EDescriptionError& error) {
                EXPECT_EQ(error.Message(), "inline.form(5): syntax error: " + std::string(reason)) << e.Name;
            }
        }
    }
    // Each kind of end counts once, mixed in one text too.
    const TDescObject o = ParseText("a: T {\r\n  B = 1\r  C = 2\n\r  D = 3\r\r\n  E = 4\n}");
    ASSERT_EQ(o.Properties.size(), 4U);
    EXPECT_EQ(o.Properties[0].Line, 2);
    EXPECT_EQ(o.Properties[1].Line, 3);
    EXPECT_EQ(o.Properties[2].Line, 5);
    EXPECT_EQ(o.Properties[3].Line, 7);
}

} // namespace
