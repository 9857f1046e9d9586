// What the class tables do not say and the class reference tells: the unit each class belongs to,
// a line about it, and the properties whose value on a new instance is not fixed.
#pragma once

#include <span>
#include <string_view>

namespace appshell::classref {

struct TUnitNote {
    std::string_view Unit;
    std::string_view Line;
};

struct TClassNote {
    std::string_view Class;
    std::string_view Unit;
    std::string_view Line;
};

// A property whose value on a new instance depends on the moment or the machine: the reference
// shows Shown in its place, so that the text stays the same from one run to the next.
struct TUnfixedValue {
    std::string_view Class;
    std::string_view Property;
    std::string_view Shown;
};

// The units in the order the reference shows them.
std::span<const TUnitNote> UnitNotes();
// Every class the reference lists, each once.
std::span<const TClassNote> ClassNotes();
std::span<const TUnfixedValue> UnfixedValues();

} // namespace appshell::classref
