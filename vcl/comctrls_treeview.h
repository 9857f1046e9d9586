// Common controls, part of comctrls: tree views and their nodes.
#pragma once

#include "vcl/controls.h"
#include "vcl/forms.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TTreeView;
class TTreeNodes;

// A node of a tree view: its Text, and the nodes under it, which it owns. Only its tree makes and
// destroys nodes (TTreeNodes' Add..., Delete).
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): the destructor is the tree's own
class TTreeNode : public TPersistent {
    VCL_CLASS(TTreeNode, TPersistent)
public:
    [[nodiscard]] const std::string& Text() const { return FText; }
    void SetText(const std::string& AText);
    // The program's own pointer; not owned.
    [[nodiscard]] void* Data() const { return FData; }
    void SetData(void* AData) { FData = AData; }
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AIndex) { FImageIndex = AIndex; }

    // The node above, null for a node at the top.
    [[nodiscard]] TTreeNode* Parent() const;
    [[nodiscard]] int Count() const { return static_cast<int>(FChildren.size()); }
    // EListError for an index out of bounds.
    [[nodiscard]] TTreeNode* Item(int AIndex) const;
    [[nodiscard]] TTreeNode* operator[](int AIndex) const { return Item(AIndex); }
    // The position among the nodes of its parent.
    [[nodiscard]] int Index() const;
    // 0 at the top.
    [[nodiscard]] int Level() const;
    // It has nodes under it, or says so (HasChildren set for nodes that a handler adds when the
    // node expands).
    [[nodiscard]] bool HasChildren() const;
    void SetHasChildren(bool AHasChildren);
    // Expanding asks the tree view's OnExpanding first, collapsing OnCollapsing, as the user's do.
    [[nodiscard]] bool Expanded() const { return FExpanded; }
    void SetExpanded(bool AExpanded);
    void Expand(bool ARecurse);
    void Collapse(bool ARecurse);
    // Selecting asks OnChanging and runs OnChange, as the user's selecting does.
    [[nodiscard]] bool Selected() const;
    void SetSelected(bool ASelected);

    [[nodiscard]] TTreeNode* GetFirstChild() const;
    [[nodiscard]] TTreeNode* GetNextSibling() const;
    [[nodiscard]] TTreeNode* GetPrevSibling() const;
    // The next node in the order the tree lists them (children first), or null.
    [[nodiscard]] TTreeNode* GetNext() const;
    // The position in that order over the whole tree.
    [[nodiscard]] int AbsoluteIndex() const;
    [[nodiscard]] TTreeView* TreeView() const { return FTree; }
    [[nodiscard]] TTreeNodes* Owner() const;

    // Destroys the node and its children.
    void Delete();
    void DeleteChildren();
    // Expands the nodes above and scrolls the node into view.
    void MakeVisible();

private:
    friend class TTreeNodes;
    friend class TTreeView;
    friend class TTreeViewAccess;
    // Nodes are made and destroyed by their tree only (Add..., Delete).
    friend struct std::default_delete<TTreeNode>;
    TTreeNode(TTreeView* ATree, TTreeNode* AParent, std::string AText);
    ~TTreeNode() override;

    TTreeView* FTree;
    TTreeNode* FParent; // the tree's hidden root for a node at the top
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    std::string FText;
    void* FData = nullptr;
    int FImageIndex = -1;
    bool FExpanded = false;
    bool FHasChildren = false;
};

// A tree view's nodes. Count and Item go over every node in the order the tree lists them.
class TTreeNodes : public TPersistent {
    VCL_CLASS(TTreeNodes, TPersistent)
public:
    explicit TTreeNodes(TTreeView& AView);
    ~TTreeNodes() override;

    [[nodiscard]] int Count() const;
    // EListError for an index out of bounds.
    [[nodiscard]] TTreeNode* Item(int AIndex) const;
    [[nodiscard]] TTreeNode* operator[](int AIndex) const { return Item(AIndex); }
    [[nodiscard]] TTreeNode* GetFirstNode() const;
    [[nodiscard]] TTreeView* Owner() const { return &FView; }

    // A new node after the last sibling of ASibling (at the top when ASibling is null), before
    // its first sibling, as the last or first child of AParent (at the top when null), or just
    // before ASibling. The tree owns the node.
    TTreeNode* Add(TTreeNode* ASibling, const std::string& AText);
    TTreeNode* AddFirst(TTreeNode* ASibling, const std::string& AText);
    TTreeNode* AddChild(TTreeNode* AParent, const std::string& AText);
    TTreeNode* AddChildFirst(TTreeNode* AParent, const std::string& AText);
    TTreeNode* Insert(TTreeNode* ASibling, const std::string& AText);
    // Destroys ANode and the nodes under it.
    void Delete(TTreeNode* ANode);
    void Clear();
    // Many changes at once: the view follows at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // The nodes as lines of text, in the order the tree lists them, each indented by one tab a
    // level; and the nodes made afresh from such lines. A line's leading tabs give its depth (a
    // leading space counts as a tab); it may be at most one level deeper than the line before it,
    // or ETextLineError names the line. Blank lines are skipped.
    [[nodiscard]] TStringVector Lines() const;
    void SetLines(const TStringVector& ALines);

private:
    friend class TTreeNode;
    friend class TTreeView;
    friend class TTreeViewAccess;
    TTreeNode* Place(TTreeNode* AParent, int AIndex, const std::string& AText);

    TTreeView& FView;
    std::unique_ptr<TTreeNode> FRoot; // hidden; its children are the nodes at the top
};

using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
// Before the selection moves to Node: clearing AllowChange keeps it where it is.
using TTVChangingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
// Before Node expands: clearing AllowExpansion keeps it collapsed.
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
// Before Node collapses: clearing AllowCollapse keeps it expanded.
using TTVCollapsingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
// The user edited Node's text: S is the new text, and may be changed.
using TTVEditedEvent = TEvent<void(TObject* Sender, TTreeNode* Node, std::string& S)>;

// A tree of nodes with buttons to expand and collapse them. The arrows move the selection; Right
// expands a node (then goes to its first child), Left collapses it (then goes to its parent), and
// + and - expand and collapse. Every change the user or the program makes asks the events a user's
// would: OnChanging before the selection moves, OnExpanding and OnCollapsing before a node
// expands or collapses, each of which may refuse.
//
// A description writes the nodes as a list of strings whose leading tabs give the depth:
//   Items = ["서울", "\t강남구", "\t서초구", "부산", "\t해운대구"]
class TTreeView : public TWinControl {
    VCL_CLASS(TTreeView, TWinControl)
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    // Owned by the tree view.
    [[nodiscard]] TTreeNodes* Items() const { return FItems.get(); }
    // The selected node, or null. Setting it asks OnChanging and runs OnChange; a refusal keeps
    // the selection (and raises nothing).
    [[nodiscard]] TTreeNode* Selected() const { return FSelected; }
    void SetSelected(TTreeNode* ANode);

    [[nodiscard]] bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool AShowLines);
    // The nodes at the top have buttons and lines too.
    [[nodiscard]] bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool AShowRoot);
    [[nodiscard]] bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool AShowButtons);
    // No editing of the nodes' texts by the user.
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly);
    // The selection shows only while the tree view has the focus.
    [[nodiscard]] bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AHideSelection);
    [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AStyle);
    void FullExpand();
    void FullCollapse();

    // The open text editor keeps Enter and Escape from the form's buttons.
    [[nodiscard]] bool WantsKey(std::uint16_t AShortCut) const override;

    // The published form of Items (see above).
    [[nodiscard]] TStringVector ItemsText() const { return FItems->Lines(); }
    void SetItemsText(const TStringVector& ALines);

    TTVChangingEvent OnChanging;
    TTVChangedEvent OnChange;
    TTVExpandingEvent OnExpanding;
    TTVExpandedEvent OnExpanded;
    TTVCollapsingEvent OnCollapsing;
    TTVExpandedEvent OnCollapsed;
    TTVEditedEvent OnEdited;

protected:
    [[nodiscard]] virtual bool CanChange(TTreeNode* ANode);
    virtual void Change(TTreeNode* ANode);
    [[nodiscard]] virtual bool CanExpand(TTreeNode* ANode);
    [[nodiscard]] virtual bool CanCollapse(TTreeNode* ANode);

    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    void Loaded() override;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    friend class TTreeViewAccess; // the Qt side: moves, expansions and edits from the view

    // ANode leaves the tree: the selection goes if it is on it or under it.
    void NodeRemoving(TTreeNode* ANode);
    void NodeChanged(TTreeNode* ANode);
    // Expands or collapses ANode after asking; true when it is as asked afterwards.
    bool ChangeExpanded(TTreeNode* ANode, bool AExpanded);
    void PushLook();
    void PushExpanded(TTreeNode* ANode);

    std::unique_ptr<TTreeNodes> FItems;
    TTreeNode* FSelected = nullptr;
    TStringVector FPendingLines; // read while loading, made into nodes when loading ends
    bool FHasPendingLines = false;
    int FUpdateLevel = 0;
    bool FShowLines = true;
    bool FShowRoot = true;
    bool FShowButtons = true;
    bool FReadOnly = false;
    bool FHideSelection = true;
    TFormBorderStyle FBorderStyle = bsSingle;
};

} // namespace vcl
