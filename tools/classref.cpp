// Writes the reference of the layer's classes, docs/class-reference.md, from their published
// tables: every class a description may name, the ancestors they inherit properties from and the
// sub-objects set by dotted name, with their properties, events and the identifiers they take.
// The class_reference target writes the file; a test compares it with what this program prints.
//
//   appshell-classref > docs/class-reference.md
#include "tools/classref_classes.h"
#include "vcl/classes.h"
#include "vcl/description.h"
#include "vcl/sysutils.h"
#include "vcl/typinfo.h"
#include "vcl/vclinit.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace appshell::classref {

namespace {

using vcl::TClass;
using vcl::TPropInfo;
using vcl::TTypeKind;

// A fault in what the reference is made from; main prints it and fails.
struct EReferenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The anchor a Markdown viewer gives a heading made of a name.
std::string Anchor(std::string_view AName) {
    return vcl::LowerCaseAscii(AName);
}

std::string Link(std::string_view AName) {
    return "[" + std::string(AName) + "](#" + Anchor(AName) + ")";
}

// Text in a code span, with a fence longer than any run of backticks inside, and the table's
// column separator escaped.
std::string Code(std::string_view AText) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : AText) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(longest + 1, '`');
    const std::string pad = !AText.empty() && (AText.front() == '`' || AText.back() == '`') ? " " : "";
    std::string text;
    for (const char c : AText) {
        if (c == '|')
            text += '\\';
        text += c;
    }
    return fence + pad + text + pad + fence;
}

// "vcl::TObject*, bool&", as the compiler spells a handler's parameters, written shorter: without
// the layer's namespace, std::string by that name, and no space before "*" or "&" (as Clang puts).
std::string Parameters(std::string_view ATypes) {
    static constexpr std::string_view Shorter[][2] = {
        {"vcl::", ""},
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"},
        {"std::basic_string<char>", "std::string"},
        {" *", "*"},
        {" &", "&"},
    };
    std::string text;
    for (std::size_t i = 0; i < ATypes.size();) {
        bool replaced = false;
        for (const auto& [from, to] : Shorter)
            if (ATypes.substr(i).starts_with(from)) {
                text += to;
                i += from.size();
                replaced = true;
                break;
            }
        if (!replaced)
            text += ATypes[i++];
    }
    return "(" + text + ")";
}

std::string IntegerType(const TPropInfo& AProp) {
    if (AProp.IntegerBytes == 0)
        return "integer";
    return "integer (" + std::string(AProp.IntegerSigned ? "" : "u") + "int" +
           std::to_string(AProp.IntegerBytes * 8) + ")";
}

// The kind of a property and what it takes, with links to the identifiers listed once below.
std::string KindOf(const TPropInfo& AProp) {
    switch (AProp.Kind) {
    case TTypeKind::Integer: {
        std::string kind = IntegerType(AProp);
        if (AProp.Idents != nullptr)
            kind += " or a " + Link(AProp.Idents->TypeName) + " constant";
        if (AProp.Texts != nullptr)
            kind += " or " + std::string(AProp.Texts->Kind);
        return kind;
    }
    case TTypeKind::Boolean:
        return "boolean";
    case TTypeKind::String:
        return "string";
    case TTypeKind::Enumeration:
        return "enumeration " + Link(AProp.Enum->TypeName);
    case TTypeKind::Set:
        return "set of " + Link(AProp.Enum->TypeName);
    case TTypeKind::Class:
        return AProp.Owned ? "sub-object " + Link(AProp.PropClass->ClassName()) + ", set by dotted name"
                           : "reference to a " + AProp.PropClass->ClassName();
    case TTypeKind::Strings:
        return "string list";
    case TTypeKind::Method:
        return "event";
    }
    return "?";
}

// A property's value as a description would write it, or nothing where it has no such text.
std::optional<std::string> ValueText(const TPropInfo& AProp, const vcl::TValue& AValue) {
    switch (AProp.Kind) {
    case TTypeKind::Integer: {
        const std::int64_t value = std::get<std::int64_t>(AValue);
        if (AProp.Idents != nullptr)
            for (const vcl::TIdentMapEntry& entry : AProp.Idents->Entries)
                if (entry.Value == value)
                    return std::string(entry.Name);
        return std::to_string(value);
    }
    case TTypeKind::Boolean:
        return std::get<bool>(AValue) ? "True" : "False";
    case TTypeKind::String:
        return vcl::DescriptionString(std::get<std::string>(AValue));
    case TTypeKind::Enumeration:
        return std::string(AProp.Enum->NameOf(std::get<std::int64_t>(AValue)));
    case TTypeKind::Set: {
        const auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(AValue));
        std::string text = "[";
        for (std::size_t i = 0; i < AProp.Enum->Names.size() && i < 64; ++i)
            if ((bits >> i & 1U) != 0)
                text += (text.size() > 1 ? ", " : "") + std::string(AProp.Enum->Names[i]);
        return text + "]";
    }
    case TTypeKind::Class:
        if (AProp.Owned)
            return std::nullopt;
        return std::get<vcl::TObject*>(AValue) == nullptr ? std::optional<std::string>("nil") : std::nullopt;
    case TTypeKind::Strings: {
        std::string text = "[";
        for (const std::string& line : std::get<vcl::TStringVector>(AValue))
            text += (text.size() > 1 ? ", " : "") + vcl::DescriptionString(line);
        return text + "]";
    }
    case TTypeKind::Method:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string Unfixed(std::string_view AClass, std::string_view AProperty) {
    for (const TUnfixedValue& unfixed : UnfixedValues())
        if (unfixed.Class == AClass && unfixed.Property == AProperty)
            return std::string(unfixed.Shown);
    return {};
}

// A new instance of the class, to read the values it starts with; null for a class that cannot be
// made by reference.
std::unique_ptr<vcl::TComponent> NewInstance(TClass AClass) {
    if (!AClass->CanCreate())
        return nullptr;
    return std::unique_ptr<vcl::TComponent>(AClass->Create(nullptr));
}

struct TEntry {
    TClass Class = nullptr;
    const TClassNote* Note = nullptr;
    bool Registered = false;
    // For a sub-object's class: the first class that holds one, and its property.
    TClass Holder = nullptr;
    const TPropInfo* HolderProperty = nullptr;
};

class TReference {
public:
    TReference() {
        for (const TClass c : vcl::RegisteredClasses())
            Add(c, true, nullptr, nullptr);
        // Their ancestors that publish anything and the classes of their sub-objects, and theirs in
        // turn: FOrder grows while it is read, so an index walks it.
        for (std::size_t next = 0; next < FOrder.size();) {
            const TClass c = FOrder[next++];
            for (TClass a = c->ClassParent(); a != nullptr; a = a->ClassParent())
                if (!a->OwnProperties().empty())
                    Add(a, false, nullptr, nullptr);
            for (const TPropInfo& prop : c->OwnProperties())
                if (prop.Kind == TTypeKind::Class && prop.Owned)
                    Add(prop.PropClass, false, c, &prop);
        }
        CheckNotes();
    }

    void Write(std::ostream& AOut) const {
        AOut
            << "<!-- Generated by tools/classref.cpp from the class tables: do not edit. After a change to a "
               "published table, write it anew with `cmake --build --preset default --target "
               "class_reference`. -->\n\n";
        AOut << "# The layer's classes\n\n"
                "Every class that a form description may name, the ancestors whose properties they inherit "
                "and the sub-objects set by dotted name (`Font.Height`), with their published properties and "
                "events, read from the class tables of the program. How a description is written and read is "
                "in [form-descriptions.md](form-descriptions.md).\n\n"
                "A class's table shows what the class itself publishes; what its ancestors publish follows "
                "under *Inherited*, nearest ancestor first. *New instance* is the value a component has when "
                "it is made, before its description sets anything. An event's handler is a published method "
                "of the form taking the parameters shown, after the object it runs on.\n\n";
        WriteIndex(AOut);
        for (const TUnitNote& unit : UnitNotes())
            WriteUnit(AOut, unit);
        WriteIdentifiers(AOut);
    }

private:
    void Add(TClass AClass, bool ARegistered, TClass AHolder, const TPropInfo* AHolderProperty) {
        auto [it, inserted] = FEntries.try_emplace(AClass->ClassName());
        TEntry& entry = it->second;
        if (inserted) {
            entry.Class = AClass;
            FOrder.push_back(AClass);
        }
        entry.Registered = entry.Registered || ARegistered;
        if (entry.Holder == nullptr) {
            entry.Holder = AHolder;
            entry.HolderProperty = AHolderProperty;
        }
    }

    // Every class listed has a note, and every note a class, so that the table beside this program
    // cannot fall behind the layer either.
    void CheckNotes() {
        std::string faults;
        std::set<std::string_view> units;
        for (const TUnitNote& unit : UnitNotes())
            units.insert(unit.Unit);
        for (const TClassNote& note : ClassNotes()) {
            const auto it = FEntries.find(std::string(note.Class));
            if (it == FEntries.end())
                faults += "tools/classref_classes.cpp: " + std::string(note.Class) +
                          " is not a class of the layer's descriptions: remove its line\n";
            else if (it->second.Note != nullptr)
                faults += "tools/classref_classes.cpp: " + std::string(note.Class) + " has two lines\n";
            else
                it->second.Note = &note;
            if (!units.contains(note.Unit))
                faults += "tools/classref_classes.cpp: " + std::string(note.Class) + " names the unit " +
                          std::string(note.Unit) + ", which the list of units does not have\n";
        }
        for (const auto& [name, entry] : FEntries)
            if (entry.Note == nullptr)
                faults += "tools/classref_classes.cpp: " + name +
                          " has no line: give it its unit and a line that says what it is\n";
        for (const TUnitNote& unit : UnitNotes())
            if (std::none_of(ClassNotes().begin(), ClassNotes().end(),
                             [&](const TClassNote& ANote) { return ANote.Unit == unit.Unit; }))
                faults += "tools/classref_classes.cpp: the unit " + std::string(unit.Unit) +
                          " has no class: remove its line\n";
        for (const TUnfixedValue& unfixed : UnfixedValues()) {
            const auto it = FEntries.find(std::string(unfixed.Class));
            if (it == FEntries.end() || !HasOwnProperty(it->second.Class, unfixed.Property))
                faults += "tools/classref_classes.cpp: " + std::string(unfixed.Class) +
                          " publishes no property " + std::string(unfixed.Property) + " of its own\n";
        }
        if (!faults.empty())
            throw EReferenceError(faults);
    }

    static bool HasOwnProperty(TClass AClass, std::string_view AName) {
        const auto& props = AClass->OwnProperties();
        return std::any_of(props.begin(), props.end(), [&](const TPropInfo& p) { return p.Name == AName; });
    }

    [[nodiscard]] std::vector<const TEntry*> ClassesOf(std::string_view AUnit) const {
        std::vector<const TEntry*> entries;
        for (const auto& [name, entry] : FEntries)
            if (entry.Note->Unit == AUnit)
                entries.push_back(&entry);
        // A class after its ancestors of the same unit, and otherwise by name.
        const auto lineage = [&](const TEntry* AEntry) {
            std::vector<std::string> names;
            for (TClass c = AEntry->Class; c != nullptr; c = c->ClassParent())
                if (const auto it = FEntries.find(c->ClassName());
                    it != FEntries.end() && it->second.Note->Unit == AUnit)
                    names.insert(names.begin(), c->ClassName());
            return names;
        };
        std::sort(entries.begin(), entries.end(),
                  [&](const TEntry* A, const TEntry* B) { return lineage(A) < lineage(B); });
        return entries;
    }

    void WriteIndex(std::ostream& AOut) const {
        AOut << "| Unit | Classes |\n|---|---|\n";
        for (const TUnitNote& unit : UnitNotes()) {
            std::string classes;
            for (const TEntry* entry : ClassesOf(unit.Unit))
                classes += (classes.empty() ? "" : ", ") + Link(entry->Class->ClassName());
            AOut << "| [" << unit.Unit << "](#" << Anchor(unit.Unit) << ") | " << classes << " |\n";
        }
        AOut
            << "\nIdentifiers: [enumerations and sets](#enumerations-and-sets), [constants](#constants).\n\n";
    }

    void WriteUnit(std::ostream& AOut, const TUnitNote& AUnit) const {
        AOut << "## " << AUnit.Unit << "\n\n" << AUnit.Line << "\n\n";
        for (const TEntry* entry : ClassesOf(AUnit.Unit))
            WriteClass(AOut, *entry);
    }

    void WriteClass(std::ostream& AOut, const TEntry& AEntry) const {
        const TClass c = AEntry.Class;
        AOut << "### " << c->ClassName() << "\n\n" << AEntry.Note->Line << "\n\n";
        std::string about;
        if (const TClass parent = c->ClassParent(); parent != nullptr)
            about =
                "Ancestor: " +
                (FEntries.contains(parent->ClassName()) ? Link(parent->ClassName()) : parent->ClassName()) +
                ". ";
        if (AEntry.Registered)
            about += "A description may name it.";
        else if (AEntry.Holder != nullptr)
            about += "The sub-object " +
                     Code(AEntry.Holder->ClassName() + "." + AEntry.HolderProperty->Name) +
                     ", set by dotted name.";
        else
            about += "Not registered: its descendants inherit what it publishes.";
        AOut << about << "\n\n";

        std::vector<const TPropInfo*> props;
        std::vector<const TPropInfo*> events;
        for (const TPropInfo& prop : c->OwnProperties())
            (prop.Kind == TTypeKind::Method ? events : props).push_back(&prop);

        if (!props.empty()) {
            // A sub-object is read where a new instance of its holder has it.
            const std::unique_ptr<vcl::TComponent> holder =
                NewInstance(AEntry.Holder != nullptr ? AEntry.Holder : c);
            const vcl::TObject* instance = holder.get();
            if (holder && AEntry.Holder != nullptr)
                instance = std::get<vcl::TObject*>(AEntry.HolderProperty->Get(holder.get()));
            AOut << (instance != nullptr ? "| Property | Kind | New instance |\n|---|---|---|\n"
                                         : "| Property | Kind |\n|---|---|\n");
            for (const TPropInfo* prop : props) {
                AOut << "| " << prop->Name << " | " << KindOf(*prop) << " |";
                if (instance != nullptr) {
                    std::string value = Unfixed(c->ClassName(), prop->Name);
                    if (value.empty()) {
                        if (const auto text = ValueText(*prop, prop->Get(instance)))
                            value = Code(*text);
                    }
                    AOut << ' ' << value << " |";
                }
                AOut << '\n';
            }
            AOut << '\n';
        }
        if (!events.empty()) {
            AOut << "| Event | Parameters |\n|---|---|\n";
            for (const TPropInfo* event : events)
                AOut << "| " << event->Name << " | " << Code(Parameters(event->Signature->Parameters))
                     << " |\n";
            AOut << '\n';
        }
        WriteInherited(AOut, c);
    }

    // The names each ancestor adds, nearest first, leaving out what a nearer class publishes again.
    void WriteInherited(std::ostream& AOut, TClass AClass) const {
        std::set<std::string> seen;
        for (const TPropInfo& prop : AClass->OwnProperties())
            seen.insert(vcl::LowerCaseAscii(prop.Name));
        std::string text;
        for (TClass a = AClass->ClassParent(); a != nullptr; a = a->ClassParent()) {
            std::string names;
            for (const TPropInfo& prop : a->OwnProperties())
                if (seen.insert(vcl::LowerCaseAscii(prop.Name)).second)
                    names += (names.empty() ? "" : ", ") + prop.Name;
            if (!names.empty())
                text +=
                    (text.empty() ? "" : "; ") + std::string("from ") + Link(a->ClassName()) + " " + names;
        }
        if (!text.empty())
            AOut << "Inherited: " << text << ".\n\n";
    }

    void WriteIdentifiers(std::ostream& AOut) const {
        std::map<std::string_view, const vcl::TEnumInfo*> enums;
        std::map<std::string_view, const vcl::TIdentMap*> idents;
        for (const auto& [name, entry] : FEntries)
            for (const TPropInfo& prop : entry.Class->OwnProperties()) {
                if (prop.Enum != nullptr)
                    Collect(enums, prop.Enum->TypeName, prop.Enum);
                if (prop.Idents != nullptr)
                    Collect(idents, prop.Idents->TypeName, prop.Idents);
            }
        std::set<std::string> anchors;
        for (const auto& [name, entry] : FEntries)
            anchors.insert(Anchor(name));
        const auto heading = [&](std::string_view AName) {
            if (!anchors.insert(Anchor(AName)).second)
                throw EReferenceError(std::string(AName) + " names both a class and a type of identifiers\n");
            AOut << "### " << AName << "\n\n";
        };

        AOut << "## Enumerations and sets\n\n"
                "The identifiers an enumeration property takes, in the order of their values; a set takes "
                "any of them in brackets, `[a, b]`, or `[]`.\n\n";
        for (const auto& [name, info] : enums) {
            heading(name);
            std::string names;
            for (const std::string_view n : info->Names)
                names += (names.empty() ? "" : ", ") + Code(n);
            AOut << names << "\n\n";
        }
        AOut << "## Constants\n\n"
                "The names an integer property takes in place of a number.\n\n";
        for (const auto& [name, map] : idents) {
            heading(name);
            AOut << "| Name | Value |\n|---|---|\n";
            for (const vcl::TIdentMapEntry& entry : map->Entries)
                AOut << "| " << Code(entry.Name) << " | " << entry.Value << " |\n";
            AOut << '\n';
        }
    }

    template <class T>
    static void Collect(std::map<std::string_view, const T*>& AInto, std::string_view AName, const T* AInfo) {
        const auto [it, inserted] = AInto.try_emplace(AName, AInfo);
        if (!inserted && it->second != AInfo)
            throw EReferenceError("two types of identifiers are named " + std::string(AName) + "\n");
    }

    std::map<std::string, TEntry> FEntries;
    std::vector<TClass> FOrder;
};

} // namespace

} // namespace appshell::classref

int main(int argc, char** argv) {
    // The reference needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vcl::InitPlatform(argc, argv);
    int rc = 0;
    try {
        std::ostringstream text;
        appshell::classref::TReference().Write(text);
        std::cout << text.str();
    } catch (const std::exception& e) {
        std::cerr << (argc > 0 ? argv[0] : "appshell-classref") << ": " << e.what();
        rc = 1;
    }
    vcl::DonePlatform();
    return rc;
}
