// The plan of a form description: the parsed tree with every class, property, value, handler,
// field and reference looked up. The planner (description_plan.cpp) builds it and checking stops
// there; the reader (description.cpp) executes it on a root component.
#pragma once

#include "vcl/description.h"
#include "vcl/typinfo.h"

#include <string>
#include <vector>

namespace vcl::detail {

struct TPlanNode;

// A place in the text, as faults name it.
struct TWhere {
    int Line = 0;
    int Column = 0;
};

inline TWhere At(const TDescValue& V) {
    return {V.Line, V.Column};
}
inline TWhere At(const TDescAssignment& A) {
    return {A.Line, A.Column};
}
inline TWhere At(const TDescObject& O) {
    return {O.Line, O.Column};
}

struct TPlanAssign {
    const TDescAssignment* Text = nullptr;
    std::string PathText;               // "Font.Height", for messages
    std::vector<const TPropInfo*> Path; // all but the last are owned sub-objects
    TValue Value;                       // ready to set, unless a reference or a handler
    const TMethodInfo* Handler = nullptr;
    bool IsReference = false;
    std::string ReferenceName;         // empty for nil
    const TPlanNode* Target = nullptr; // the referenced object, once names are known
    const TDescValue* Lines = nullptr; // a list of strings: its items, whose lines a fault may name
};

struct TPlanNode {
    const TDescObject* Object = nullptr;
    TClass Class = nullptr; // null when the class is unknown (a fault)
    std::vector<TPlanAssign> Assigns;
    std::vector<TPlanNode> Children;
    const TFieldInfo* Field = nullptr; // the root's published field of this name
    int Index = 0;                     // in the order of the text, the root 0
};

// A plan as reading keeps it: the parsed tree it points into, the plan, and how many objects it
// describes. Never changed once built, so that one plan serves every reading of its description.
struct TPlan {
    TPlan(const TDescription& ASource, TClass ARootClass, TClass AUnknownRootClass = nullptr);
    TPlan(const TPlan&) = delete; // it points into itself
    TPlan& operator=(const TPlan&) = delete;

    TDescObject Tree;
    std::vector<TDescriptionFault> Faults;
    int NodeCount = 0;
    TPlanNode Root;
    TClass RootClass = nullptr; // the class planned for, or null when it is unknown (a fault)
    bool RootUnknown = false;   // RootClass stands for a class that is not registered
};

} // namespace vcl::detail
