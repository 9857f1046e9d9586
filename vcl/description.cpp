// Reading a form description into a root component: executing the plan (description_plan.cpp)
// of its parsed tree, on the root it was made for or on a stand-in for it. Whatever the plan
// accepts, reading only fails where a live object refuses (a setter, a parent, a constructor).
#include "vcl/description.h"

#include "vcl/description_p.h"
#include "vcl/sysutils.h"
#include "vcl/typinfo.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vcl::detail {

namespace {

// How a plan is executed: on the root it was made for, or on a stand-in for it (an ancestor of
// its class), which takes only the properties of its own class and neither fields nor handlers.
enum class TReading : std::uint8_t { Live, Trial };

// Executes a plan on a live root. FAt is kept current so that whatever a live object raises is
// reported against the part of the text that caused it.
class TReader {
public:
    TReader(TComponent* ARoot, const TDescription& ASource, const TPlan& APlan,
            TReading AReading = TReading::Live)
        : FRoot(ARoot), FSource(ASource), FPlan(APlan.Root), FInitialCount(ARoot->ComponentCount()),
          FInstances(static_cast<std::size_t>(APlan.NodeCount), nullptr),
          FTrial(AReading == TReading::Trial) {}

    void Run() {
        FAt = At(*FPlan.Object);
        FRoot->BeginLoading();
        try {
            SetRootName();
            Instance(FPlan) = FRoot;
            ApplyProperties(FPlan);
            for (const TPlanNode& child : FPlan.Children)
                Create(child, FRoot);
            ApplyReferences(FPlan);
            if (!FTrial)
                BindFields(FPlan);
            for (const TPlanNode* node : FCreated)
                EndLoading(*node);
            EndLoading(FPlan);
        } catch (const EDescriptionError& e) {
            // A nested description (a component that reads its own) names its own text and line;
            // a trial names the line of this text that made the component, and the other text.
            Rollback();
            if (FTrial && e.Source() != FSource.Source)
                throw EDescriptionError(std::string(FSource.Source), FAt.Line, e.Message(), FAt.Column);
            throw;
        } catch (const std::exception& e) {
            Rollback();
            throw EDescriptionError(std::string(FSource.Source), FAt.Line, e.what(), FAt.Column);
        } catch (...) {
            Rollback();
            throw;
        }
    }

private:
    TComponent*& Instance(const TPlanNode& ANode) {
        return FInstances[static_cast<std::size_t>(ANode.Index)];
    }

    void SetRootName() {
        const std::string& name = FPlan.Object->Name;
        TComponent* owner = FRoot->Owner();
        std::string candidate = name;
        // A second instance of a form under the same owner is told apart by a suffix.
        for (int n = 1; owner != nullptr; ++n) {
            TComponent* same = owner->FindComponent(candidate);
            if (same == nullptr || same == FRoot)
                break;
            candidate = name + "_" + std::to_string(n);
        }
        FRoot->SetName(candidate);
    }

    void Create(const TPlanNode& ANode, TComponent* AEnclosing) {
        FAt = At(*ANode.Object);
        // Owned by the root from here on, so that a later fault destroys it with the rest.
        TComponent* component = ANode.Class->Create(FRoot);
        Instance(ANode) = component;
        FCreated.push_back(&ANode);
        component->BeginLoading();
        component->SetName(ANode.Object->Name);
        if (component->HasParent())
            component->SetParentComponent(AEnclosing);
        ApplyProperties(ANode);
        for (const TPlanNode& child : ANode.Children)
            Create(child, component);
    }

    // The object that the last element of APath is set on.
    TObject* Holder(TObject* AObject, const TPlanAssign& A) {
        TObject* holder = AObject;
        for (std::size_t i = 0; i + 1 < A.Path.size(); ++i) {
            holder = std::get<TObject*>(A.Path[i]->Get(holder));
            if (holder == nullptr)
                throw EPropertyError(Format("%s has no %s object", A.PathText, A.Path[i]->Name));
        }
        return holder;
    }

    // What an object refuses once it is loaded is its own. A fault in one line of its only list of
    // strings (an image list reads its pictures then) is named by the line of the text that holds it.
    void EndLoading(const TPlanNode& ANode) {
        FAt = At(*ANode.Object);
        try {
            Instance(ANode)->EndLoading();
        } catch (const ETextLineError& e) {
            const TPlanAssign* only = nullptr;
            for (const TPlanAssign& a : ANode.Assigns)
                if (a.Lines != nullptr)
                    only = only == nullptr ? &a : nullptr;
            if (only != nullptr && e.Line() >= 0 && std::cmp_less(e.Line(), only->Lines->Items.size()))
                FAt = At(only->Lines->Items[static_cast<std::size_t>(e.Line())]);
            throw;
        }
    }

    // A stand-in root has no handlers to give, not the properties its descendants add, and is not
    // what a reference to the root of the root's own class expects.
    [[nodiscard]] bool Skips(const TPlanNode& ANode, const TPlanAssign& A) const {
        if (!FTrial)
            return false;
        if (A.Handler != nullptr)
            return true;
        if (A.IsReference && A.Target == &FPlan && !FRoot->InheritsFrom(A.Path.back()->PropClass))
            return true;
        return &ANode == &FPlan && FRoot->ClassType()->FindProperty(A.Path.front()->Name) != A.Path.front();
    }

    void ApplyProperties(const TPlanNode& ANode) {
        for (const TPlanAssign& a : ANode.Assigns) {
            if (a.IsReference || Skips(ANode, a))
                continue;
            FAt = At(a.Text->Value);
            TObject* holder = Holder(Instance(ANode), a);
            if (a.Handler != nullptr)
                a.Path.back()->Set(holder, TValue(MakeMethod(FRoot, a.Handler->Code)));
            else
                a.Path.back()->Set(holder, a.Value);
        }
    }

    void ApplyReferences(const TPlanNode& ANode) {
        for (const TPlanAssign& a : ANode.Assigns) {
            if (!a.IsReference || Skips(ANode, a))
                continue;
            FAt = At(a.Text->Value);
            TObject* target = a.Target != nullptr ? Instance(*a.Target) : nullptr;
            a.Path.back()->Set(Holder(Instance(ANode), a), TValue(target));
        }
        for (const TPlanNode& child : ANode.Children)
            ApplyReferences(child);
    }

    void BindFields(const TPlanNode& ANode) {
        for (const TPlanNode& child : ANode.Children) {
            if (child.Field != nullptr) {
                FAt = At(*child.Object);
                child.Field->Set(FRoot, Instance(child));
                FBound.push_back(child.Field);
            }
            BindFields(child);
        }
    }

    void Rollback() {
        for (const TFieldInfo* field : FBound)
            field->Set(FRoot, nullptr);
        // Newest first: a nested object goes before the object it is nested in, and an object that
        // destroys what it contains has nothing left to destroy.
        while (FRoot->ComponentCount() > FInitialCount)
            delete FRoot->Components(FRoot->ComponentCount() - 1);
        if (FRoot->IsLoading()) {
            try {
                FRoot->EndLoading();
            } catch (...) { // NOLINT(bugprone-empty-catch): the fault being reported is the first one
            }
        }
    }

    TComponent* FRoot;
    const TDescription& FSource;
    const TPlanNode& FPlan;
    const int FInitialCount;
    TWhere FAt;
    std::vector<TComponent*> FInstances; // by plan node
    std::vector<const TPlanNode*> FCreated;
    std::vector<const TFieldInfo*> FBound;
    const bool FTrial;
};

// A root to try a description of AClass on: the nearest of its ancestors (AClass itself is the
// application's code, whose constructor is not run) that publishes no fields and no handlers of its
// own, can be made, and whose new instance owns nothing yet (a class that reads a description when
// it is made would read this one twice). With AItself, AClass is the first tried. Null when there
// is none.
std::unique_ptr<TComponent> StandIn(TClass AClass, bool AItself = false) {
    for (TClass c = AItself ? AClass : AClass->ClassParent(); c != nullptr; c = c->ClassParent()) {
        if (!c->IsComponentClass() || !c->CanCreate() || !c->OwnFields().empty() || !c->OwnMethods().empty())
            continue;
        std::unique_ptr<TComponent> root;
        try {
            root.reset(c->Create(nullptr));
        } catch (const std::exception&) {
            continue; // one that cannot be made here: its ancestor may
        }
        if (root->ComponentCount() == 0)
            return root;
    }
    return nullptr;
}

// A form reads the same description every time one is made: its text is parsed and its names are
// looked up once per root class, and the plan is kept. The text itself is the key (a description
// read from a temporary string must not find another text's plan at the same address); a plan
// made before the class registry last changed is made again, since a class it found may be gone
// or one it missed may be there now. A plan with faults is not kept: it raises every time.
class TPlanCache {
public:
    std::shared_ptr<const TPlan> Get(const TDescription& ASource, TClass ARootClass) {
        const std::uint64_t generation = detail::ClassRegistryGeneration();
        std::vector<TEntry>& entries = FEntries[ARootClass];
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const TEntry& e) { return e.Text == ASource.Text; });
        if (it != entries.end() && it->Generation == generation)
            return it->Plan;
        auto plan = std::make_shared<const TPlan>(ASource, ARootClass);
        if (!plan->Faults.empty())
            return plan;
        if (it != entries.end()) {
            it->Generation = generation;
            it->Plan = plan;
        } else {
            // A class is read from one text or a few; one read from ever new texts (made at run
            // time) keeps only the latest.
            if (entries.size() >= MaxTextsPerClass)
                entries.erase(entries.begin());
            entries.push_back({std::string(ASource.Text), generation, plan});
        }
        return plan;
    }

private:
    static constexpr std::size_t MaxTextsPerClass = 8;

    struct TEntry {
        std::string Text;
        std::uint64_t Generation = 0;
        std::shared_ptr<const TPlan> Plan;
    };
    std::unordered_map<TClass, std::vector<TEntry>> FEntries;
};

TPlanCache& Plans() {
    static TPlanCache cache;
    return cache;
}

} // namespace

} // namespace vcl::detail

namespace vcl {

void ReadComponent(TComponent* ARoot, const TDescription& ASource) {
    if (ARoot == nullptr)
        throw EInvalidOperation("ReadComponent needs a root component");
    // Held for the whole reading: a nested reading may replace the cache's entry meanwhile.
    const std::shared_ptr<const detail::TPlan> plan = detail::Plans().Get(ASource, ARoot->ClassType());
    if (!plan->Faults.empty()) {
        const TDescriptionFault& first = plan->Faults.front();
        throw EDescriptionError(std::string(ASource.Source), first.Line, first.Reason, first.Column);
    }
    detail::TReader(ARoot, ASource, *plan).Run();
}

std::vector<TDescriptionFault> TryDescription(const TDescription& ASource, TClass ARootClass) {
    std::unique_ptr<const detail::TPlan> plan;
    try {
        plan = std::make_unique<const detail::TPlan>(ASource, ARootClass);
    } catch (const EDescriptionError& e) {
        return {{e.Line(), e.Reason(), {}, e.Column()}};
    }
    if (!plan->Faults.empty() || plan->RootClass == nullptr)
        return plan->Faults;
    const std::unique_ptr<TComponent> root = detail::StandIn(plan->RootClass);
    if (root == nullptr)
        return {};
    try {
        detail::TReader(root.get(), ASource, *plan, detail::TReading::Trial).Run();
    } catch (const EDescriptionError& e) {
        return {{e.Line(), e.Reason(), {}, e.Column()}};
    }
    return {};
}

TStandInReading ReadOnStandIn(const TDescription& ASource, TClass AUnknownRootClass) {
    std::unique_ptr<const detail::TPlan> plan;
    try {
        plan = std::make_unique<const detail::TPlan>(ASource, nullptr, AUnknownRootClass);
    } catch (const EDescriptionError& e) {
        return {nullptr, {{e.Line(), e.Reason(), {}, e.Column()}}};
    }
    if (!plan->Faults.empty() || plan->RootClass == nullptr)
        return {nullptr, plan->Faults};
    std::unique_ptr<TComponent> root;
    try {
        root = plan->RootUnknown ? std::unique_ptr<TComponent>(plan->RootClass->Create(nullptr))
                                 : detail::StandIn(plan->RootClass, true);
    } catch (const std::exception& e) {
        return {nullptr, {{plan->Tree.ClassLine, e.what(), {}, plan->Tree.ClassColumn}}};
    }
    if (root == nullptr)
        return {nullptr,
                {{plan->Tree.ClassLine,
                  Format("%s has no class to stand in for it", plan->RootClass->ClassName()),
                  {},
                  plan->Tree.ClassColumn}}};
    try {
        detail::TReader(root.get(), ASource, *plan, detail::TReading::Trial).Run();
    } catch (const EDescriptionError& e) {
        return {nullptr, {{e.Line(), e.Reason(), {}, e.Column()}}};
    }
    return {std::move(root), {}};
}

} // namespace vcl
