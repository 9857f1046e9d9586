// The view registry: positions, repeated classes, removal and the class registry behind it.
#include "admin/zylAppAdmin.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
using namespace appshell;

namespace {

// Declares a form class that adds nothing to TForm. The registry tests need only distinct classes
// with known names, and they never create a form from them.
#define REGISTRY_TEST_FORM(Name)                                                                             \
    class Name : public TForm {                                                                              \
        VCL_CLASS(Name, TForm)                                                                               \
    public:                                                                                                  \
        using TForm::TForm;                                                                                  \
    };
REGISTRY_TEST_FORM(TRegA)
REGISTRY_TEST_FORM(TRegB)
REGISTRY_TEST_FORM(TRegC)
VCL_PUBLISH(TRegA) {}
VCL_PUBLISH(TRegB) {}
VCL_PUBLISH(TRegC) {}

// Another module's class that happens to use TRegA's name.
namespace other {
// Has the same bare class name as the class outside this namespace but is a different class, which
// is what provokes the name clash in the last test.
REGISTRY_TEST_FORM(TRegA)
VCL_PUBLISH(TRegA) {}
} // namespace other

// Flattens the registry into "class/caption" strings in position order, so one comparison checks
// contents and order together. The caption tells apart two entries of the same class.
std::vector<std::string> Names(const TAppAdmin& Admin) {
    std::vector<std::string> names;
    for (const TViewInfo* info : Admin.ViewInfos())
        names.push_back(info->FormClassName + "/" + info->Caption);
    return names;
}

class ViewRegistry : public ::testing::Test {
protected:
    void TearDown() override {
        // Classes are found through free functions and not through the administrator, so their
        // registrations would carry over into the next test. All three are removed, whichever of
        // them the test used.
        for (TClass c : {classid<TRegA>(), classid<TRegB>(), classid<TRegC>()})
            UnRegisterClass(c);
    }
    TAppAdmin Admin;
};

} // namespace

TEST_F(ViewRegistry, RegistrationOrderGivesThePositions) {
    Admin.RegisterView(classid<TRegA>(), "a", 1, vkNormal, 0);
    Admin.RegisterView(classid<TRegB>(), "b", 0, vkModal, 5);
    // Menu index 7 and kind 2 are accepted because registering does not check them against a menu;
    // no main window exists in these tests.
    Admin.RegisterView(classid<TRegC>(), "c", 7, static_cast<TViewKind>(2), -1);
    EXPECT_EQ(Names(Admin), (std::vector<std::string>{"TRegA/a", "TRegB/b", "TRegC/c"}));
    const TViewInfo* c = Admin.ViewInfos()[2];
    EXPECT_EQ(c->ViewKind, 2); // stored as given
    EXPECT_EQ(c->ImageIndex, -1);
    EXPECT_EQ(c->MenuIndex, 7);
    EXPECT_EQ(FindClass("tregb"), classid<TRegB>()); // findable by name, any ASCII case
}

TEST_F(ViewRegistry, SameClassTwiceGivesTwoEntriesAndRemovalTakesTheLowerOne) {
    Admin.RegisterView(classid<TRegA>(), "first", 1, vkNormal, 0);
    Admin.RegisterView(classid<TRegB>(), "b", 1, vkNormal, 1);
    Admin.RegisterView(classid<TRegA>(), "second", 1, vkNormal, 2);
    EXPECT_EQ(Admin.ViewInfos().Count(), 3);
    // Removal goes by class and takes one entry per call: position 0 goes, b moves from 1 to 0,
    // and the second TRegA entry from 2 to 1.
    Admin.UnregisterView(classid<TRegA>());
    EXPECT_EQ(Names(Admin), (std::vector<std::string>{"TRegB/b", "TRegA/second"}));
    // The remaining entry can no longer be opened: its class has left the class registry.
    EXPECT_EQ(GetClass("TRegA"), nullptr);
    // The two lookups report a missing class differently: GetClass returns null, while FindClass
    // throws.
    EXPECT_THROW((void)FindClass("TRegA"), EClassNotFound);
}

TEST_F(ViewRegistry, RemovingTheFirstMovesTheOthersDown) {
    Admin.RegisterView(classid<TRegA>(), "a", 1, vkNormal, 0);
    Admin.RegisterView(classid<TRegB>(), "b", 1, vkNormal, 1);
    Admin.RegisterView(classid<TRegC>(), "c", 1, vkNormal, 2);
    // Positions are not fixed identities: b was at 1 and is now at 0, so a position kept from
    // before a removal may name another view.
    Admin.UnregisterView(classid<TRegA>());
    EXPECT_EQ(Names(Admin), (std::vector<std::string>{"TRegB/b", "TRegC/c"}));
}

TEST_F(ViewRegistry, RemovingANeverRegisteredClassChangesNothing) {
    Admin.RegisterView(classid<TRegA>(), "a", 1, vkNormal, 0);
    // An unknown class is ignored without an error, and the entry and class registration of TRegA
    // both stay.
    EXPECT_NO_THROW(Admin.UnregisterView(classid<TRegC>()));
    EXPECT_EQ(Names(Admin), (std::vector<std::string>{"TRegA/a"}));
    EXPECT_EQ(GetClass("TRegA"), classid<TRegA>());
}

TEST_F(ViewRegistry, AnotherClassUnderATakenNameLeavesTheRegistryUnchanged) {
    Admin.RegisterView(classid<TRegA>(), "a", 1, vkNormal, 0);
    try {
        // The clash is reported before an entry is added, so the list keeps its single view and
        // the name still leads to the first class. Registering the same class again is allowed, as
        // an earlier test shows; only a different class under the name is refused.
        Admin.RegisterView(classid<other::TRegA>(), "impostor", 1, vkNormal, 0);
        FAIL() << "a second class under a taken name was registered";
    } catch (const EFilerError& e) {
        EXPECT_STREQ(e.what(), "A class named TRegA already exists");
    }
    EXPECT_EQ(Names(Admin), (std::vector<std::string>{"TRegA/a"}));
    EXPECT_EQ(FindClass("TRegA"), classid<TRegA>());
}
