// Tree views: nodes from a description's indented lines; moving the selection and expanding by
// mouse, keys and program, each asking first and each refusal keeping the tree as it was; nodes
// added when a node expands; nodes that go; the tree assistive technology reads; handlers that
// destroy the form.
#include "test_forms_support.h"
#include "test_views_support.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::Found;
using vcltest::ReadForm;
namespace vt = vcl::testing;

namespace {

const char* const Regions = R"(
    Tree1: TTreeView {
        Left = 8  Top = 8  Width = 300  Height = 250
        Items = ["서울", "\t강남구", "\t\t역삼동", "\t서초구", "부산", "\t해운대구", "대구"]
    }
    Edit1: TEdit { Top = 280 }
)";

TTreeView* ShownTree(TForm& AForm) {
    AForm.Show();
    Application->ProcessMessages();
    return Found<TTreeView>(&AForm, "Tree1");
}

QTreeView* ViewOf(const TTreeView* ATree) {
    return vcltest::PeerOf<QTreeView>(ATree);
}

// The view's index of the node with this text.
QModelIndex IndexOf(const TTreeView* ATree, const char* AText) {
    const QModelIndexList found =
        ViewOf(ATree)->model()->match(ViewOf(ATree)->model()->index(0, 0), Qt::DisplayRole,
                                      QString::fromUtf8(AText), 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.front();
}

// A key as the keyboard sends it, with its Qt key code (the layer's PressKey knows only the keys a
// shortcut names).
void PressQtKey(int AKey, const char* AText) {
    QWidget* target = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, QString::fromUtf8(AText));
    QApplication::sendEvent(target, &press);
}

TTreeNode* NodeOf(const TTreeView* ATree, const char* AText) {
    for (TTreeNode* n = ATree->Items()->GetFirstNode(); n != nullptr; n = n->GetNext())
        if (n->Text() == AText)
            return n;
    return nullptr;
}

// Records the tree's events in their order; refuses what it is told to.
struct TTreeLog : TObject {
    std::vector<std::string> Events;
    bool RefuseChange = false;
    bool RefuseExpand = false;
    bool RefuseCollapse = false;
    static std::string Of(const TTreeNode* ANode) { return ANode != nullptr ? ANode->Text() : "nil"; }
    void Changing(TObject* /*Sender*/, TTreeNode* Node, bool& Allow) {
        Events.push_back("changing " + Of(Node));
        Allow = !RefuseChange;
    }
    void Changed(TObject* /*Sender*/, TTreeNode* Node) { Events.push_back("change " + Of(Node)); }
    void Expanding(TObject* /*Sender*/, TTreeNode* Node, bool& Allow) {
        Events.push_back("expanding " + Of(Node));
        Allow = !RefuseExpand;
    }
    void Expanded(TObject* /*Sender*/, TTreeNode* Node) { Events.push_back("expanded " + Of(Node)); }
    void Collapsing(TObject* /*Sender*/, TTreeNode* Node, bool& Allow) {
        Events.push_back("collapsing " + Of(Node));
        Allow = !RefuseCollapse;
    }
    void Collapsed(TObject* /*Sender*/, TTreeNode* Node) { Events.push_back("collapsed " + Of(Node)); }

    void Attach(TTreeView* ATree) {
        ATree->OnChanging = TTVChangingEvent::Bind<&TTreeLog::Changing>(this);
        ATree->OnChange = TTVChangedEvent::Bind<&TTreeLog::Changed>(this);
        ATree->OnExpanding = TTVExpandingEvent::Bind<&TTreeLog::Expanding>(this);
        ATree->OnExpanded = TTVExpandedEvent::Bind<&TTreeLog::Expanded>(this);
        ATree->OnCollapsing = TTVCollapsingEvent::Bind<&TTreeLog::Collapsing>(this);
        ATree->OnCollapsed = TTVExpandedEvent::Bind<&TTreeLog::Collapsed>(this);
    }
};

TEST(TreeView, TheDescriptionsIndentedLinesAreTheNodes) {
    const auto form = ReadForm(Regions);
    TTreeView* tree = ShownTree(*form);
    TTreeNodes* nodes = tree->Items();
    EXPECT_EQ(nodes->Count(), 7);
    TTreeNode* seoul = nodes->GetFirstNode();
    EXPECT_EQ(seoul->Text(), "서울");
    EXPECT_EQ(seoul->Count(), 2);
    EXPECT_EQ(seoul->Item(0)->Item(0)->Text(), "역삼동");
    EXPECT_EQ(seoul->Item(0)->Item(0)->Level(), 2);
    EXPECT_EQ(seoul->Item(1)->Parent(), seoul);
    EXPECT_EQ(nodes->Item(4)->Text(), "부산");
    EXPECT_EQ(nodes->Item(4)->AbsoluteIndex(), 4);
    EXPECT_EQ(seoul->GetNextSibling()->GetNextSibling()->Text(), "대구");
    EXPECT_EQ(seoul->Parent(), nullptr);
    // What the view shows, and what the description would read back.
    const QAbstractItemModel* model = ViewOf(tree)->model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("서울"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
    EXPECT_EQ(GetPropValue(tree, "Items"), TValue(TStringVector{"서울", "\t강남구", "\t\t역삼동", "\t서초구",
                                                                "부산", "\t해운대구", "대구"}));

    // Leading spaces count as tabs; blank lines are skipped.
    tree->SetItemsText({"a", " b", "  c", "", "d"});
    EXPECT_EQ(tree->ItemsText(), (TStringVector{"a", "\tb", "\t\tc", "d"}));
    EXPECT_EQ(model->rowCount(), 2);
}

// A line two levels below the one before it fails the description at that line.
TEST(TreeView, ALineTooDeepFailsTheDescriptionAtItsLine) {
    try {
        (void)ReadForm("    Tree1: TTreeView {\n"
                       "        Items = [\n"
                       "            \"서울\",\n"
                       "            \"\\t\\t역삼동\",\n"
                       "        ]\n"
                       "    }\n");
        ADD_FAILURE() << "the description was read";
    } catch (const EDescriptionError& e) {
        EXPECT_EQ(e.Line(), 7); // the form's two lines come first
        EXPECT_EQ(e.Reason(), "Items line 2: a node can be at most one level deeper than the one before it");
    }
}

struct TSelectCase {
    const char* Name;
    // Moves the selection from 서울 to 부산 (collapsed tree).
    std::function<void(TTreeView* ATree)> Act;
};

// A move of the selection asks OnChanging; a refusal keeps the node selected, on the tree and on
// the view; otherwise OnChange follows.
TEST(TreeView, TheSelectionMovesOnlyWhenOnChangingAgrees) {
    const TSelectCase cases[] = {
        {"click", [](TTreeView* T) { vcltest::ClickIndex(ViewOf(T), IndexOf(T, "부산")); }},
        {"Down key",
         [](TTreeView* T) {
             T->SetFocus();
             vt::PressKey(VK_DOWN);
         }},
        {"Selected", [](TTreeView* T) { T->SetSelected(NodeOf(T, "부산")); }},
        {"a node's Selected", [](TTreeView* T) { NodeOf(T, "부산")->SetSelected(true); }},
    };
    for (const TSelectCase& c : cases) {
        for (const bool refuse : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (refuse ? " refused" : ""));
            const auto form = ReadForm(Regions);
            TTreeView* tree = ShownTree(*form);
            tree->SetSelected(NodeOf(tree, "서울"));
            TTreeLog log;
            log.Attach(tree);
            log.RefuseChange = refuse;
            c.Act(tree);
            const char* expected = refuse ? "서울" : "부산";
            EXPECT_EQ(TTreeLog::Of(tree->Selected()), expected);
            EXPECT_EQ(ViewOf(tree)->currentIndex(), IndexOf(tree, expected));
            EXPECT_TRUE(ViewOf(tree)->selectionModel()->isSelected(IndexOf(tree, expected)));
            EXPECT_EQ(log.Events, refuse ? std::vector<std::string>{"changing 부산"}
                                         : (std::vector<std::string>{"changing 부산", "change 부산"}));
        }
    }
}

struct TExpandCase {
    const char* Name;
    // Expands 서울 (selected, collapsed).
    std::function<void(TTreeView* ATree)> Act;
};

// Expanding asks OnExpanding; a refusal leaves the node collapsed on the view too. Collapsing
// likewise asks OnCollapsing.
TEST(TreeView, ExpandingAndCollapsingAskFirstAndARefusalKeepsTheNodeAsItWas) {
    const TExpandCase expands[] = {
        {"Right key", [](TTreeView*) { vt::PressKey(VK_RIGHT); }},
        {"+ key", [](TTreeView*) { PressQtKey(Qt::Key_Plus, "+"); }},
        {"double click", [](TTreeView* T) { vcltest::ClickIndex(ViewOf(T), IndexOf(T, "서울"), true); }},
        {"Expanded", [](TTreeView* T) { NodeOf(T, "서울")->SetExpanded(true); }},
    };
    for (const TExpandCase& c : expands) {
        for (const bool refuse : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (refuse ? " refused" : ""));
            const auto form = ReadForm(Regions);
            TTreeView* tree = ShownTree(*form);
            tree->SetSelected(NodeOf(tree, "서울"));
            tree->SetFocus();
            TTreeLog log;
            log.Attach(tree);
            log.RefuseExpand = refuse;
            c.Act(tree);
            EXPECT_EQ(NodeOf(tree, "서울")->Expanded(), !refuse);
            EXPECT_EQ(ViewOf(tree)->isExpanded(IndexOf(tree, "서울")), !refuse);
            EXPECT_EQ(log.Events, refuse ? std::vector<std::string>{"expanding 서울"}
                                         : (std::vector<std::string>{"expanding 서울", "expanded 서울"}));
        }
    }

    // Collapsing, refused and then agreed; a node without children does neither.
    const auto form = ReadForm(Regions);
    TTreeView* tree = ShownTree(*form);
    tree->FullExpand();
    tree->SetSelected(NodeOf(tree, "역삼동"));
    tree->SetFocus();
    TTreeLog log;
    log.Attach(tree);
    log.RefuseCollapse = true;
    NodeOf(tree, "서울")->Collapse(false);
    PressQtKey(Qt::Key_Minus, "-"); // on 역삼동: nothing to collapse
    EXPECT_TRUE(ViewOf(tree)->isExpanded(IndexOf(tree, "서울")));
    log.RefuseCollapse = false;
    ViewOf(tree)->collapse(IndexOf(tree, "서울")); // as the view's button does
    EXPECT_FALSE(NodeOf(tree, "서울")->Expanded());
    // The selection hidden by the collapse goes to the collapsed node.
    EXPECT_EQ(TTreeLog::Of(tree->Selected()), "서울");
    EXPECT_EQ(log.Events, (std::vector<std::string>{"collapsing 서울", "collapsing 서울", "collapsed 서울",
                                                    "changing 서울", "change 서울"}));
    NodeOf(tree, "대구")->SetExpanded(true);
    EXPECT_FALSE(NodeOf(tree, "대구")->Expanded());
}

// A node that says it has children gets them from OnExpanding, the way a tree loads what it shows
// only when it is asked for.
TEST(TreeView, OnExpandingMayAddTheChildrenItShows) {
    struct TLoader : TObject {
        void Expanding(TObject* Sender, TTreeNode* Node, bool& /*Allow*/) {
            if (Node->Count() > 0)
                return;
            auto* tree = static_cast<TTreeView*>(Sender);
            tree->Items()->AddChild(Node, "종로구");
            tree->Items()->AddChild(Node, "중구");
        }
    } loader;
    const auto form = ReadForm("    Tree1: TTreeView { Width = 200 Height = 200 }\n");
    TTreeView* tree = ShownTree(*form);
    TTreeNode* seoul = tree->Items()->Add(nullptr, "서울");
    seoul->SetHasChildren(true);
    tree->OnExpanding = TTVExpandingEvent::Bind<&TLoader::Expanding>(&loader);
    tree->SetSelected(seoul);
    tree->SetFocus();
    vt::PressKey(VK_RIGHT);
    EXPECT_TRUE(seoul->Expanded());
    EXPECT_EQ(seoul->Count(), 2);
    const QModelIndex at = IndexOf(tree, "서울");
    EXPECT_EQ(ViewOf(tree)->model()->rowCount(at), 2);
    EXPECT_TRUE(ViewOf(tree)->isExpanded(at));
    vt::PressKey(VK_RIGHT); // into the new child
    EXPECT_EQ(TTreeLog::Of(tree->Selected()), "종로구");
}

TEST(TreeView, NodesComeAndGoWithTheSelection) {
    const auto form = ReadForm(Regions);
    TTreeView* tree = ShownTree(*form);
    tree->FullExpand();
    tree->SetSelected(NodeOf(tree, "역삼동"));
    NodeOf(tree, "강남구")->Delete(); // the selection goes with the node above it
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Items()->Count(), 5);
    EXPECT_EQ(ViewOf(tree)->model()->rowCount(IndexOf(tree, "서울")), 1);
    TTreeNode* busan = NodeOf(tree, "부산");
    tree->Items()->Insert(busan, "인천");
    tree->Items()->AddChildFirst(busan, "기장군");
    EXPECT_EQ(tree->ItemsText(),
              (TStringVector{"서울", "\t서초구", "인천", "부산", "\t기장군", "\t해운대구", "대구"}));
    EXPECT_EQ(ViewOf(tree)->model()->index(1, 0).data().toString(), QStringLiteral("인천"));
    busan->SetText("부산광역시");
    EXPECT_TRUE(IndexOf(tree, "부산광역시").isValid());
    tree->Items()->Clear();
    EXPECT_EQ(ViewOf(tree)->model()->rowCount(), 0);
    EXPECT_EQ(tree->Items()->GetFirstNode(), nullptr);
}

TEST(TreeView, AssistiveTechnologyReadsTheNodesByTheirTexts) {
    const auto form = ReadForm(Regions);
    TTreeView* tree = ShownTree(*form);
    tree->FullExpand();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(ViewOf(tree));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Tree);
    QStringList names;
    for (int i = 0; i < view->childCount(); ++i)
        if (view->child(i)->role() == QAccessible::TreeItem)
            names << view->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"서울", "강남구", "역삼동", "서초구", "부산", "해운대구", "대구"}));
}

// With HideSelection the selected node shows only while the tree has the focus.
TEST(TreeView, TheSelectionShowsOnlyWithTheFocusUnderHideSelection) {
    const auto form = ReadForm(Regions);
    TTreeView* tree = ShownTree(*form);
    tree->SetSelected(NodeOf(tree, "부산"));
    tree->SetFocus();
    const QPalette& palette = ViewOf(tree)->palette();
    EXPECT_NE(palette.color(QPalette::Highlight), palette.color(QPalette::Base));
    Found<TEdit>(form.get(), "Edit1")->SetFocus();
    EXPECT_EQ(ViewOf(tree)->palette().color(QPalette::Highlight),
              ViewOf(tree)->palette().color(QPalette::Base));
    tree->SetHideSelection(false);
    EXPECT_NE(ViewOf(tree)->palette().color(QPalette::Highlight),
              ViewOf(tree)->palette().color(QPalette::Base));
}

TEST(TreeView, AHandlerMayDestroyTheForm) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        void Destroy() {
            delete Form;
            Form = nullptr;
        }
        void Changed(TObject* /*Sender*/, TTreeNode* /*Node*/) { Destroy(); }
        void Expanding(TObject* /*Sender*/, TTreeNode* /*Node*/, bool& /*Allow*/) { Destroy(); }
    };
    for (const bool expand : {false, true}) {
        SCOPED_TRACE(expand ? "OnExpanding" : "OnChange");
        TDestroyer destroyer;
        auto* form = ReadForm(Regions).release();
        const TComponentRef<TForm> alive(form);
        TTreeView* tree = ShownTree(*form);
        tree->SetSelected(NodeOf(tree, "서울"));
        tree->SetFocus();
        destroyer.Form = form;
        if (expand)
            tree->OnExpanding = TTVExpandingEvent::Bind<&TDestroyer::Expanding>(&destroyer);
        else
            tree->OnChange = TTVChangedEvent::Bind<&TDestroyer::Changed>(&destroyer);
        vt::PressKey(expand ? VK_RIGHT : VK_DOWN);
        EXPECT_EQ(alive.Get(), nullptr);
        Application->ProcessMessages();
        delete alive.Get();
    }
}

} // namespace
