// Planning a form description: looking up every class, property, value, handler, field and
// reference of the parsed tree in the class tables, and naming what is wrong with each. Checking a
// description stops at the plan; reading one (description.cpp) executes it.
#include "vcl/description.h"
#include "vcl/description_p.h"
#include "vcl/sysutils.h"
#include "vcl/typinfo.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vcl::detail {

namespace {

// Faults about an object's class use this position, so they point at the class name rather than at
// the start of the object.
TWhere ClassOf(const TDescObject& O) {
    return {O.ClassLine, O.ClassColumn};
}

// The wording completes sentences such as "Width expects a number, not a list". Only an identifier
// is quoted, because a misspelt one is what the reader has to find in the text.
std::string KindText(const TDescValue& V) {
    switch (V.Kind) {
    case TDescValueKind::Integer:
        return "a number";
    case TDescValueKind::String:
        return "a string";
    case TDescValueKind::Identifier:
        return "the identifier " + V.Text;
    case TDescValueKind::List:
        return "a list";
    }
    return "?";
}

// The fewest one-character edits (insert, delete, replace, swap of two neighbours) that turn A into
// B, ASCII case ignored.
std::size_t EditDistance(std::string_view A, std::string_view B) {
    // Only A to Z are folded, independent of the locale; other bytes are compared as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Three rows stand in for the full table: before is row i - 2, last is row i - 1 and row is
    // the one being filled. Column j holds the distance from the first i letters of A to the first
    // j letters of B.
    std::vector<std::size_t> before(B.size() + 1);
    std::vector<std::size_t> last(B.size() + 1);
    std::vector<std::size_t> row(B.size() + 1);
    // Row 0: an empty prefix of A becomes j letters of B by j insertions.
    for (std::size_t j = 0; j <= B.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= A.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= B.size(); ++j) {
            const bool same = lower(A[i - 1]) == lower(B[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            // Two crossed neighbours cost one edit on top of the distance before both of them. For
            // "Lfet" and "Left" at i = 3, j = 3 this gives before[1] + 1 = 1, where two
            // replacements would cost 2.
            if (i > 1 && j > 1 && lower(A[i - 1]) == lower(B[j - 2]) && lower(A[i - 2]) == lower(B[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // Two swaps rotate the rows without allocating: last becomes before, row becomes last, and
        // the oldest buffer becomes row, to be overwritten in full by the next round.
        std::swap(before, last);
        std::swap(last, row);
    }
    // The rotation has left the newest finished row in last. With A empty the loop never ran, and
    // row 0 gives B.size().
    return last[B.size()];
}

// "did you mean X?" for the candidate nearest to a misspelt name, or "" when none is near enough to
// be what was meant: a quarter of the name's letters may be wrong, one at least and three at most.
std::string DidYouMean(std::string_view AName, const std::vector<std::string_view>& ACandidates) {
    // Starts one above the largest distance allowed, so that "less than best" means "near enough".
    // A name of 4 letters allows 1 edit (best starts at 2), one of 6 allows 2, and one of 10 or
    // more allows 3.
    std::size_t best = std::clamp<std::size_t>((AName.size() + 2) / 4, 1, 3) + 1;
    std::string_view nearest;
    for (const std::string_view candidate : ACandidates) {
        const std::size_t distance = EditDistance(AName, candidate);
        // Ties go to the name that sorts first, so the suggestion does not depend on the order of
        // the candidates. The test for an empty nearest keeps out a candidate exactly at the
        // starting value, which is one edit too far.
        if (distance < best || (distance == best && !nearest.empty() && candidate < nearest)) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest.empty() ? std::string() : Format("did you mean %s?", nearest);
}

// The names of one kind of entry (OwnProperties, OwnMethods) that a class and its ancestors publish.
template <typename TInfo>
std::vector<std::string_view> PublishedNames(TClass AClass,
                                             const std::vector<TInfo>& (TMetaClass::*AOwnEntries)() const) {
    // The views refer to names held in the class tables and copy no text. A name that a class and
    // its ancestor both publish appears twice, which does not change the nearest match.
    std::vector<std::string_view> names;
    for (TClass c = AClass; c != nullptr; c = c->ClassParent())
        for (const TInfo& entry : (c->*AOwnEntries)())
            names.push_back(entry.Name);
    return names;
}

// Gathers the names that a misspelt value may have meant. Either table may be absent; with
// neither, the list is empty and DidYouMean suggests nothing.
std::vector<std::string_view> IdentifierNames(const TPropInfo& P) {
    std::vector<std::string_view> names;
    if (P.Enum != nullptr)
        names = P.Enum->Names;
    if (P.Idents != nullptr)
        for (const TIdentMapEntry& e : P.Idents->Entries)
            names.push_back(e.Name);
    return names;
}

// A class that no module registered: a misspelling, or a class that nobody registered.
std::string ClassNote(std::string_view AName, bool AComponentsOnly) {
    // For a child only component classes that can be created are suggested, since PlanChild would
    // refuse any other. The root passes false, because Build takes whatever class the registry
    // returns for it.
    std::vector<std::string_view> names;
    for (TClass c : RegisteredClasses())
        if (!AComponentsOnly || (c->IsComponentClass() && c->CanCreate()))
            names.push_back(c->ClassName());
    std::string note = DidYouMean(AName, names);
    if (note.empty())
        note = "a description knows the classes that the program's modules register while they are "
               "initialised (RegisterClass; a view's class, RegisterView)";
    return note;
}

// Only the bare identifier counts, in any case; the quoted string "nil" is an ordinary string.
bool IsNil(const TDescValue& V) {
    return V.Kind == TDescValueKind::Identifier && SameText(V.Text, "nil");
}

// Use one planner for one plan: construct it, call Build once, then read the results. The name
// table and the node count grow during Build and are not reset. A fault does not stop the work;
// the part concerned is left out and planning goes on, so one check can report several mistakes.
class TPlanner {
public:
    // AUnknownRootClass, when given, is planned for where the root's class is not registered.
    TPlanner(const TDescObject& ATree, TClass ARootClass, TClass AUnknownRootClass = nullptr)
        : FTree(ATree), FRootClass(ARootClass), FUnknownRootClass(AUnknownRootClass) {}

    // Each pass of Build appends here: first classes and values, then duplicate names, then
    // references, then fields. A fault found by a later pass can therefore follow one that lies
    // further down in the text.
    std::vector<TDescriptionFault> Faults;

    // Builds the whole plan into ARoot, which stays where it is: the plan points into itself (a
    // reference to the root names ARoot). Faults lists what is wrong with it, in the order of the
    // text where possible. Without a root class, the root's class comes from the registry.
    void Build(TPlanNode& ARoot) {
        TPlanNode& root = ARoot;
        root.Object = &FTree;
        // FRootClass has to be settled before any object is planned, since PlanHandler looks up
        // the handlers of objects at every depth in it.
        if (FRootClass == nullptr) {
            FRootClass = GetClass(FTree.ClassName);
            if (FRootClass == nullptr && FUnknownRootClass != nullptr) {
                FRootClass = FUnknownRootClass;
                FRootUnknown = true;
            } else if (FRootClass == nullptr) {
                Fault(ClassOf(FTree), Format(msg::ClassNotFound, FTree.ClassName),
                      ClassNote(FTree.ClassName, false));
            }
        } else if (!NamesClassOrAncestor(FRootClass, FTree.ClassName)) {
            Fault(ClassOf(FTree),
                  Format("the description is of class %s, which is not %s or one of its ancestors",
                         FTree.ClassName, FRootClass->ClassName()));
            // Planning on with the wrong class would add a string of misleading faults. Null turns
            // off the property, handler and field lookups that depend on the root's class, while
            // the children are still checked against their own classes.
            FRootClass = nullptr;
        }
        root.Class = FRootClass;
        PlanObject(root);
        for (const TDescObject& child : FTree.Children)
            root.Children.push_back(PlanChild(child));

        // Pointers into the plan are taken only now that it no longer grows.
        CollectNames(root);
        // Runs after CollectNames has seen the whole tree, so a reference may name a component
        // that is described further down, or the root itself.
        ResolveReferences(root);
        ResolveFields(root);
        Number(root);
    }

    // Zero until Build has numbered the nodes; afterwards every Index lies from 0 to NodeCount() -
    // 1.
    [[nodiscard]] int NodeCount() const { return FNodeCount; }

    // After Build this is the class actually planned for, which may be the fallback. It is null
    // when no class was found or the given one did not match.
    [[nodiscard]] TClass RootClass() const { return FRootClass; }
    [[nodiscard]] bool RootUnknown() const { return FRootUnknown; }

private:
    // Only records the fault. The caller decides what to drop, by returning false, continuing, or
    // clearing a pointer.
    void Fault(TWhere AAt, std::string AReason, std::string ANote = {}) {
        Faults.push_back({AAt.Line, std::move(AReason), std::move(ANote), AAt.Column});
    }

    // Accepting an ancestor's name lets a description written for a base class be planned for a
    // class derived from it. A null AClass gives false.
    static bool NamesClassOrAncestor(TClass AClass, std::string_view AName) {
        for (TClass c = AClass; c != nullptr; c = c->ClassParent())
            if (SameText(c->ClassName(), AName))
                return true;
        return false;
    }

    // Returns the node by value, and it moves again as its parent's list grows, so no pointer to
    // it may be kept until Build has placed every node.
    TPlanNode PlanChild(const TDescObject& AObject) {
        TPlanNode node;
        node.Object = &AObject;
        node.Class = GetClass(AObject.ClassName);
        if (node.Class == nullptr) {
            Fault(ClassOf(AObject), Format(msg::ClassNotFound, AObject.ClassName),
                  ClassNote(AObject.ClassName, true));
        } else if (!node.Class->IsComponentClass() || !node.Class->CanCreate()) {
            Fault(ClassOf(AObject),
                  Format("%s is not a component class that a description can create", AObject.ClassName));
            // A null class means "already reported": the node stays in the plan with its name and
            // children, but none of its assignments are planned.
            node.Class = nullptr;
        }
        PlanObject(node);
        for (const TDescObject& child : AObject.Children)
            node.Children.push_back(PlanChild(child));
        return node;
    }

    // A hash of the path with ASCII case ignored (FNV-1a over its parts, '.' between them).
    static std::uint64_t PathHash(const std::vector<std::string>& APath) {
        std::uint64_t h = 0xcbf29ce484222325u;
        const auto add = [&h](char C) {
            // The folding has to agree with SamePath. Otherwise two paths that differ only in case
            // would get different hashes and never be compared.
            if (C >= 'A' && C <= 'Z')
                C = static_cast<char>(C - 'A' + 'a');
            // The cast keeps a byte above 127 from being sign-extended where char is signed, which
            // would flip the upper bits of h. The unsigned multiplication wraps by design.
            h = (h ^ static_cast<unsigned char>(C)) * 0x100000001b3u;
        };
        for (const std::string& part : APath) {
            // The separator keeps the part boundaries in the hash: the parts "ab", "c" are fed in
            // as ".ab.c" and "a", "bc" as ".a.bc".
            add('.');
            for (const char c : part)
                add(c);
        }
        return h;
    }

    // Equal hashes only make equal paths likely; this comparison decides. Paths with different
    // numbers of parts are unequal, even where one begins with the other.
    static bool SamePath(const std::vector<std::string>& A, const std::vector<std::string>& B) {
        return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                          [](const std::string& X, const std::string& Y) { return SameText(X, Y); });
    }

    // For each assignment, the line its path was first set on when an earlier one set it already,
    // else 0. ASCII case is ignored.
    static std::vector<int> EarlierSettings(const std::vector<TDescAssignment>& AProps) {
        std::vector<int> earlier(AProps.size(), 0);
        std::vector<std::pair<std::uint64_t, std::size_t>> keys; // hash, index in the text
        keys.reserve(AProps.size());
        for (std::size_t i = 0; i < AProps.size(); ++i)
            keys.emplace_back(PathHash(AProps[i].Path), i);
        // Pairs sort by hash and then by index, so only neighbours need comparing instead of every
        // pair of assignments.
        std::sort(keys.begin(), keys.end());
        // Paths with the same hash follow each other, in the order of the text; the nearest equal
        // path before one leads to the first that set it.
        constexpr auto none = static_cast<std::size_t>(-1);
        std::vector<std::size_t> first(AProps.size(), none);
        for (std::size_t k = 1; k < keys.size(); ++k) {
            const std::size_t at = keys[k].second;
            // Walks back from k - 1 while the hash stays the same. The test comes before the
            // decrement, so j = 0 is still visited and the unsigned index never wraps inside the
            // body.
            for (std::size_t j = k; j-- > 0 && keys[j].first == keys[k].first;) {
                const std::size_t before = keys[j].second;
                if (SamePath(AProps[before].Path, AProps[at].Path)) {
                    first[at] = first[before] == none ? before : first[before];
                    earlier[at] = AProps[first[at]].Line;
                    break;
                }
            }
        }
        return earlier;
    }

    // Needs ANode.Object and ANode.Class to be set, and handles this object's own assignments
    // only; the callers plan the children.
    void PlanObject(TPlanNode& ANode) {
        // Checked even when the class is unknown, so that a misspelt class does not hide the rest.
        const std::vector<TDescAssignment>& props = ANode.Object->Properties;
        const std::vector<int> earlier = EarlierSettings(props);
        // An upper bound: repeated assignments and those with a fault are left out.
        ANode.Assigns.reserve(props.size());
        for (std::size_t i = 0; i < props.size(); ++i) {
            const TDescAssignment& a = props[i];
            std::string pathText;
            for (const std::string& part : a.Path) {
                if (!pathText.empty())
                    pathText += '.';
                pathText += part;
            }
            if (earlier[i] != 0) {
                // The first setting stays in the plan and each repeat is reported against it. This
                // comes before the class test because finding a repeat needs no class.
                Fault(At(a), Format("%s is set twice in %s (first on line %d)", pathText, ANode.Object->Name,
                                    earlier[i]));
                continue;
            }
            if (ANode.Class == nullptr)
                continue;
            // A fresh plan for each assignment, kept only when PlanAssign succeeds, so what a
            // failed attempt has half filled in never reaches Assigns.
            TPlanAssign plan;
            if (PlanAssign(ANode.Class, a, std::move(pathText), plan))
                ANode.Assigns.push_back(std::move(plan));
        }
    }

    // Follows the path one class at a time. For Font.Color, Font is looked up in AClass, cls then
    // becomes the class of that sub-object, and Color is looked up there. APlan.Path ends with
    // both entries, and the last one decides which values are allowed. The path must have at least
    // one part.
    bool PlanAssign(TClass AClass, const TDescAssignment& A, std::string APathText, TPlanAssign& APlan) {
        APlan.Text = &A;
        APlan.PathText = std::move(APathText);
        // Refers to the member, because APathText has just been moved from.
        const std::string& pathText = APlan.PathText;
        // Applies only to Name on the object itself; a longer path that ends in Name is looked up
        // like any other property.
        if (A.Path.size() == 1 && SameText(A.Path[0], "Name")) {
            Fault(At(A),
                  "an object's name is given before its class (\"Name: TClass {\"), not as a property");
            return false;
        }
        APlan.Path.reserve(A.Path.size());
        TClass cls = AClass;
        for (std::size_t i = 0; i < A.Path.size(); ++i) {
            const TPropInfo* info = cls->FindProperty(A.Path[i]);
            if (info == nullptr) {
                Fault(At(A),
                      A.Path.size() == 1
                          ? Format("%s has no property %s", cls->ClassName(), A.Path[i])
                          : Format("%s has no property %s (in %s)", cls->ClassName(), A.Path[i], pathText),
                      DidYouMean(A.Path[i], PublishedNames(cls, &TMetaClass::OwnProperties)));
                return false;
            }
            APlan.Path.push_back(info);
            if (i + 1 < A.Path.size()) {
                // Every part but the last must be a sub-object that its owner holds. A property
                // that merely refers to another component cannot be passed through: that
                // component's properties are set in its own block.
                if (info->Kind != TTypeKind::Class || !info->Owned || info->PropClass == nullptr) {
                    Fault(At(A), Format("%s is not a sub-object, so %s cannot be set through it", info->Name,
                                        pathText));
                    return false;
                }
                cls = info->PropClass;
            }
        }
        return PlanValue(*APlan.Path.back(), A.Value, APlan);
    }

    // The result is false in every case, so that a caller can report and give up in one return
    // statement.
    bool Mismatch(const TDescValue& V, const TPropInfo& P, const std::string& AExpected) {
        Fault(At(V), Format("%s expects %s, not %s", P.Name, AExpected, KindText(V)));
        return false;
    }

    // The property's type chooses the check, and each check then decides which kinds of value it
    // accepts. On true, APlan holds what the assignment needs, apart from references, which are
    // resolved later.
    bool PlanValue(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        switch (P.Kind) {
        case TTypeKind::Integer:
            return PlanInteger(P, V, APlan);
        case TTypeKind::Boolean:
            // Only the two words are accepted, in any case; the numbers 1 and 0 are a mismatch.
            if (V.Kind == TDescValueKind::Identifier &&
                (SameText(V.Text, "True") || SameText(V.Text, "False"))) {
                APlan.Value = SameText(V.Text, "True");
                return true;
            }
            return Mismatch(V, P, "True or False");
        case TTypeKind::String:
            if (V.Kind == TDescValueKind::String) {
                APlan.Value = V.Text;
                return true;
            }
            return Mismatch(V, P, "a string");
        case TTypeKind::Enumeration:
            return PlanEnumeration(P, V, APlan);
        case TTypeKind::Set:
            return PlanSet(P, V, APlan);
        case TTypeKind::Strings:
            return PlanStrings(P, V, APlan);
        case TTypeKind::Class:
            return PlanReference(P, V, APlan);
        case TTypeKind::Method:
            return PlanHandler(P, V, APlan);
        }
        return false;
    }

    // Takes up to three forms: a number, an identifier if the property has an identifier table,
    // and a string if it has a text reader. A form the property lacks falls through to the
    // mismatch at the end, which lists those it has.
    bool PlanInteger(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        if (V.Kind == TDescValueKind::Integer) {
            // Both bounds are allowed values.
            if (V.Integer < P.IntegerLow() || V.Integer > P.IntegerHigh()) {
                Fault(At(V), Format("%s expects a number from %s to %s, not %s", P.Name,
                                    std::to_string(P.IntegerLow()), std::to_string(P.IntegerHigh()),
                                    std::to_string(V.Integer)));
                return false;
            }
            APlan.Value = V.Integer;
            return true;
        }
        if (V.Kind == TDescValueKind::Identifier && P.Idents != nullptr) {
            const TIdentMapEntry* e = P.Idents->Find(V.Text);
            if (e == nullptr) {
                Fault(At(V),
                      Format("%s is not an identifier of %s (for %s)", V.Text, P.Idents->TypeName, P.Name),
                      DidYouMean(V.Text, IdentifierNames(P)));
                return false;
            }
            APlan.Value = e->Value;
            return true;
        }
        if (V.Kind == TDescValueKind::String && P.Texts != nullptr) {
            const std::optional<std::int64_t> value = P.Texts->Read(V.Text);
            // Text that cannot be read and text that reads as a number out of range give the same
            // fault, which names the accepted forms and quotes the text.
            if (!value || *value < P.IntegerLow() || *value > P.IntegerHigh()) {
                Fault(At(V),
                      Format("%s expects %s, not %s", P.Name, IntegerForms(P), DescriptionString(V.Text)));
                return false;
            }
            APlan.Value = *value;
            return true;
        }
        return Mismatch(V, P, IntegerForms(P));
    }

    // "a number", "a number or an identifier of TColor", "a number or a key text such as ...".
    static std::string IntegerForms(const TPropInfo& P) {
        std::vector<std::string> forms{"a number"};
        if (P.Idents != nullptr)
            forms.push_back(Format("an identifier of %s", P.Idents->TypeName));
        if (P.Texts != nullptr)
            forms.emplace_back(P.Texts->Kind);
        std::string text = forms.front();
        // The last form is joined with " or " and those before it with commas, so three forms read
        // as "a number, X or Y".
        for (std::size_t i = 1; i < forms.size(); ++i)
            text += (i + 1 < forms.size() ? ", " : " or ") + forms[i];
        return text;
    }

    bool PlanEnumeration(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        // Also stops here when the property has no enumeration table, so the code below can use
        // P.Enum without testing it again.
        if (V.Kind != TDescValueKind::Identifier || P.Enum == nullptr)
            return Mismatch(V, P, Format("an identifier of %s", P.Enum != nullptr ? P.Enum->TypeName : "?"));
        const int ordinal = P.Enum->ValueOf(V.Text);
        // ValueOf answers an unknown name with a negative number.
        if (ordinal < 0) {
            Fault(At(V), Format("%s is not an identifier of %s (for %s)", V.Text, P.Enum->TypeName, P.Name),
                  DidYouMean(V.Text, IdentifierNames(P)));
            return false;
        }
        APlan.Value = std::int64_t{ordinal};
        return true;
    }

    bool PlanStrings(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        if (V.Kind != TDescValueKind::List)
            return Mismatch(V, P, "a list of strings, [\"...\", ...]");
        // All or nothing: the first item that is not a string rejects the whole list, and later
        // items are not looked at. An empty list is valid and gives no lines.
        TStringVector lines;
        lines.reserve(V.Items.size());
        for (const TDescValue& item : V.Items) {
            if (item.Kind != TDescValueKind::String) {
                Fault(At(item),
                      Format("%s is a list of strings; %s is not a string", P.Name, KindText(item)));
                return false;
            }
            lines.push_back(item.Text);
        }
        APlan.Value = std::move(lines);
        // Points at the list in the parsed tree, beside the copied texts, so the tree has to live
        // as long as the plan.
        APlan.Lines = &V;
        return true;
    }

    // A component, resolved once every object of the description is known.
    bool PlanReference(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        // The owner already holds this object, so it can be changed through its properties but not
        // replaced by another.
        if (P.Owned) {
            Fault(At(V),
                  Format("%s is a sub-object: set its properties (%s.<property> = ...)", P.Name, P.Name));
            return false;
        }
        if (V.Kind != TDescValueKind::Identifier)
            return Mismatch(V, P, "the name of a component, or nil");
        // For nil the name stays empty, which makes ResolveReferences pass over it, and the null
        // value below is the final one. For a named component, Target is filled in by that pass.
        APlan.IsReference = true;
        if (!IsNil(V))
            APlan.ReferenceName = V.Text;
        APlan.Value = static_cast<TObject*>(nullptr);
        return true;
    }

    // A published method of the root's class whose parameters fit the event.
    bool PlanHandler(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        if (V.Kind != TDescValueKind::Identifier)
            return Mismatch(V, P, "the name of a handler method, or nil");
        if (IsNil(V)) {
            // An empty handler reference is a value of its own: the event is explicitly set to
            // nothing, with Handler left alone.
            APlan.Value = THandlerRef{};
            return true;
        }
        if (FRootClass == nullptr)
            return false; // the root's class is already a fault
        if (FRootUnknown)
            return false; // no class to find it in: the reading leaves the event unset
        // The root's class is searched even for an event of a deeply nested child, since the root
        // holds the handlers for the whole description.
        APlan.Handler = FRootClass->FindMethod(V.Text);
        if (APlan.Handler == nullptr) {
            Fault(At(V),
                  Format("handler %s not found: %s publishes no method of that name", V.Text,
                         FRootClass->ClassName()),
                  DidYouMean(V.Text, PublishedNames(FRootClass, &TMetaClass::OwnMethods)));
            return false;
        }
        // Signatures are compared by identity, not by their parameter text, so a method and an
        // event fit only when they share the same signature object.
        if (APlan.Handler->Signature != P.Signature) {
            Fault(At(V), Format("handler %s of %s does not fit %s: it takes (%s), and the event passes (%s)",
                                APlan.Handler->Name, FRootClass->ClassName(), P.Name,
                                APlan.Handler->Signature->Parameters, P.Signature->Parameters));
            return false;
        }
        return true;
    }

    bool PlanSet(const TPropInfo& P, const TDescValue& V, TPlanAssign& APlan) {
        const std::string typeName(P.Enum != nullptr ? P.Enum->TypeName : "?");
        if (V.Kind != TDescValueKind::List || P.Enum == nullptr)
            return Mismatch(V, P, Format("a set of %s, [a, b, ...]", typeName));
        // Each member sets the bit of its ordinal: ordinals 0 and 2 give 1 | 4 = 5. An empty list
        // gives 0, the empty set, and naming a member twice changes nothing.
        std::uint64_t bits = 0;
        for (const TDescValue& item : V.Items) {
            const int ordinal = item.Kind == TDescValueKind::Identifier ? P.Enum->ValueOf(item.Text) : -1;
            if (item.Kind != TDescValueKind::Identifier) {
                Fault(At(item),
                      Format("%s is a set of %s; %s is not an identifier", P.Name, typeName, KindText(item)));
                return false;
            }
            // The set is kept in 64 bits, and shifting by 64 or more would be undefined, so a
            // higher ordinal is refused like an unknown name.
            if (ordinal < 0 || ordinal >= 64) {
                Fault(At(item), Format("%s is not an identifier of %s (for %s)", item.Text, typeName, P.Name),
                      DidYouMean(item.Text, IdentifierNames(P)));
                return false;
            }
            bits |= std::uint64_t{1} << static_cast<unsigned>(ordinal);
        }
        // A bit pattern rather than a quantity: a member with ordinal 63 takes the sign bit.
        APlan.Value = static_cast<std::int64_t>(bits);
        return true;
    }

    // Visits a node before its children, so the root's name is taken first and a child of the same
    // name is the duplicate.
    void CollectNames(const TPlanNode& ANode) {
        const std::string key = LowerCaseAscii(ANode.Object->Name);
        // emplace leaves an existing entry alone, so references to a duplicated name resolve to
        // the object that comes first in the text.
        const auto [it, fresh] = FNames.emplace(key, &ANode);
        if (!fresh)
            Fault(At(*ANode.Object), Format("a component named %s already exists (line %d)",
                                            ANode.Object->Name, it->second->Object->Line));
        for (const TPlanNode& child : ANode.Children)
            CollectNames(child);
    }

    // Takes the spelling from the tree, because the keys of FNames are in lower case and would
    // look wrong in a suggestion.
    [[nodiscard]] std::vector<std::string_view> ComponentNames() const {
        std::vector<std::string_view> names;
        names.reserve(FNames.size());
        for (const auto& entry : FNames)
            names.push_back(entry.second->Object->Name);
        return names;
    }

    void ResolveReferences(TPlanNode& ANode) {
        for (TPlanAssign& a : ANode.Assigns) {
            if (!a.IsReference || a.ReferenceName.empty())
                continue;
            const auto it = FNames.find(LowerCaseAscii(a.ReferenceName));
            if (it == FNames.end()) {
                Fault(At(a.Text->Value),
                      Format("%s: no component named %s in the description", a.PathText, a.ReferenceName),
                      DidYouMean(a.ReferenceName, ComponentNames()));
                continue;
            }
            const TPlanNode* target = it->second;
            const TClass wanted = a.Path.back()->PropClass;
            // A target whose class is unknown passes without a type fault, since its class has
            // already been reported.
            if (target->Class != nullptr && wanted != nullptr && !target->Class->InheritsFrom(wanted)) {
                Fault(At(a.Text->Value),
                      Format("%s expects a %s, and %s is a %s", a.PathText, wanted->ClassName(),
                             target->Object->Name, target->Class->ClassName()));
                continue;
            }
            a.Target = target;
        }
        for (TPlanNode& child : ANode.Children)
            ResolveReferences(child);
    }

    // Matches components and fields in both directions: each component is given the field of its
    // name if its class fits, and then each field without a component is reported.
    void ResolveFields(TPlanNode& ARoot) {
        if (FRootClass == nullptr)
            return;
        std::vector<TPlanNode*> nodes; // in the order of the text
        // The root is not in the list, because fields are for the components inside it.
        CollectChildren(ARoot, nodes);
        // Used as a set: only whether emplace inserted the name matters, never the bool.
        std::map<std::string, bool> described;
        for (TPlanNode* node : nodes) {
            // Noted before any check, so a component with an unknown or unsuitable class does not
            // also cause a fault about an unfilled field.
            described.emplace(LowerCaseAscii(node->Object->Name), true);
            node->Field = FRootClass->FindField(node->Object->Name);
            if (node->Field == nullptr || node->Class == nullptr)
                continue;
            if (!node->Class->InheritsFrom(node->Field->FieldClass)) {
                Fault(At(*node->Object),
                      Format("field %s of %s holds a %s, and %s is a %s", node->Field->Name,
                             FRootClass->ClassName(), node->Field->FieldClass->ClassName(),
                             node->Object->Name, node->Class->ClassName()));
                // Cleared so that the plan never pairs the field with an object of a class it
                // cannot hold.
                node->Field = nullptr;
            }
        }
        // A field that nothing fills stays null and fails later, far from its cause.
        for (TClass c = FRootClass; c != nullptr; c = c->ClassParent())
            for (const TFieldInfo& f : c->OwnFields()) {
                // Insertion fails when a component has this name, and also when a field of this
                // name in a more derived class was already reported, so each name is reported
                // once.
                if (!described.emplace(LowerCaseAscii(f.Name), true).second)
                    continue;
                Fault(At(FTree), Format("field %s of %s names no component of the description", f.Name,
                                        FRootClass->ClassName()));
            }
    }

    // Parents are numbered before their children, in the order of the text. A root with children A
    // and B, where A holds A1, gives root 0, A 1, A1 2 and B 3.
    void Number(TPlanNode& ANode) {
        ANode.Index = FNodeCount++;
        for (TPlanNode& child : ANode.Children)
            Number(child);
    }

    // Lists a node's descendants, without the node itself, each parent before its children. The
    // pointers hold only while no Children list changes size.
    static void CollectChildren(TPlanNode& ANode, std::vector<TPlanNode*>& AOut) {
        for (TPlanNode& child : ANode.Children) {
            AOut.push_back(&child);
            CollectChildren(child, AOut);
        }
    }

    // Held by reference, and the plan's nodes keep pointers into it, so the tree must outlive both
    // the planner and the plan.
    const TDescObject& FTree;
    // Null at first means "take it from the registry"; after a fault in Build it means "unknown",
    // and lookups in it are skipped.
    TClass FRootClass;
    TClass FUnknownRootClass;
    bool FRootUnknown = false; // planned for FUnknownRootClass
    // Lower-case name to node. The pointers lead into the plan passed to Build.
    std::map<std::string, const TPlanNode*> FNames;
    int FNodeCount = 0;
};

} // namespace

// The plan points into the tree and into itself: both are built where they stay, and a TPlan is
// never moved (it lives behind a shared_ptr).
TPlan::TPlan(const TDescription& ASource, TClass ARootClass, TClass AUnknownRootClass)
    : Tree(ParseDescription(ASource)) {
    // Tree has been parsed by now; a syntax error leaves the constructor as an exception before
    // any planning starts. The planner is needed only here, so its results are moved or copied out
    // before it goes.
    TPlanner planner(Tree, ARootClass, AUnknownRootClass);
    planner.Build(Root);
    Faults = std::move(planner.Faults);
    NodeCount = planner.NodeCount();
    RootClass = planner.RootClass();
    RootUnknown = planner.RootUnknown();
}

} // namespace vcl::detail

namespace vcl {

// An empty result means that no fault was found. The plan is temporary: its faults are taken out
// before it is destroyed, and nothing is carried out.
std::vector<TDescriptionFault> CheckDescription(const TDescription& ASource, TClass ARootClass) {
    try {
        return detail::TPlan(ASource, ARootClass).Faults;
    } catch (const EDescriptionError& e) { // a syntax error: the text has no tree to plan
        // Parsing ends at the first syntax error, so the list then holds that single fault, with
        // no note.
        return {{e.Line(), e.Reason(), {}, e.Column()}};
    }
}

} // namespace vcl
