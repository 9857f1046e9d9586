// The root of the object model: TObject, class references, method references and typed events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vcl {

class TObject;
class TMetaClass;
class TComponent;

// A class reference: the run-time description of a class (name, parent, virtual constructor and
// published table). Class references are static and live for the whole process.
using TClass = const TMetaClass*;

// Declares the class-reference members of a class. Put it first in the class body; the matching
// VCL_PUBLISH(Class) in the implementation file defines StaticClass() and the published table.
#define VCL_CLASS(Cls, Parent)                                                                               \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    static ::vcl::TClass StaticClass();                                                                      \
    ::vcl::TClass ClassType() const override {                                                               \
        return StaticClass();                                                                                \
    }                                                                                                        \
                                                                                                             \
private:

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    std::string ClassName() const;
    bool InheritsFrom(TClass AClass) const;

    template <class T>
    [[nodiscard]] bool Is() const {
        return InheritsFrom(T::StaticClass());
    }
};

// The class reference of T, the way a class name is written as a value elsewhere.
template <class T>
TClass classid() {
    return T::StaticClass();
}

// A checked down-cast through the class references (the platform's "as" and "is" in one).
template <class T>
T* dyn_cast(TObject* AObject) {
    return AObject != nullptr && AObject->Is<T>() ? static_cast<T*>(AObject) : nullptr;
}
template <class T>
const T* dyn_cast(const TObject* AObject) {
    return AObject != nullptr && AObject->Is<T>() ? static_cast<const T*>(AObject) : nullptr;
}

// --- Method references ---------------------------------------------------------------------------

// The entry point of a handler routine. Every handler routine has the form
// void (TObject* Self, Args...), and is stored here cast to this neutral function-pointer type;
// the event that calls it casts it back to its own signature.
using TCodePointer = void (*)();

// A reference to a handler method: the routine (Code) and the object it runs on (Data).
// It owns nothing and is copied by value. It counts as assigned when Code is not null.
struct THandlerRef {
    TCodePointer Code = nullptr;
    TObject* Data = nullptr;

    [[nodiscard]] bool Assigned() const { return Code != nullptr; }
    friend bool operator==(const THandlerRef&, const THandlerRef&) = default;
};

inline THandlerRef MakeMethod(TObject* Data, TCodePointer Code) {
    return THandlerRef{Code, Data};
}

// An identity for a handler signature, so that a form description can refuse to bind a handler of
// the wrong shape to an event. The by-name access to event properties does not check it. Parameters
// spells the parameter types as the compiler names them ("vcl::TObject*, bool&"), for messages.
struct TSignature {
    std::string_view Parameters;
};
using TSignatureId = const TSignature*;

namespace detail {
constexpr std::string_view Enclosed(std::string_view AText, std::string_view AOpen, char AClose) {
    const std::size_t from = AText.find(AOpen);
    const std::size_t to = AText.rfind(AClose);
    if (from == std::string_view::npos || to == std::string_view::npos || to < from + AOpen.size())
        return {};
    return AText.substr(from + AOpen.size(), to - from - AOpen.size());
}

// The parameter pack out of the compiler's name of this function: GCC writes
// "... [with A = {vcl::TObject*, bool&}; ...]", Clang "... [A = <vcl::TObject *, bool &>]".
template <class... A>
constexpr std::string_view ParameterTypes() {
    const std::string_view name = __PRETTY_FUNCTION__;
    if (const std::string_view gcc = Enclosed(name, "A = {", '}'); gcc.data() != nullptr)
        return gcc;
    if (const std::string_view clang = Enclosed(name, "A = <", '>'); clang.data() != nullptr)
        return clang;
    return "?";
}
} // namespace detail

template <class... A>
TSignatureId SignatureOf() {
    static constexpr TSignature Signature{detail::ParameterTypes<A...>()};
    return &Signature;
}

template <auto Method>
struct TMethodThunk;

template <class C, class... A, void (C::*Method)(A...)>
struct TMethodThunk<Method> {
    using Class = C;
    static void Call(TObject* Self, A... Args) { (static_cast<C*>(Self)->*Method)(std::forward<A>(Args)...); }
    static TSignatureId Signature() { return SignatureOf<A...>(); }
};

// The Code of a member function, e.g. MethodCode<&TfrmMain::N1Click>().
template <auto Method>
TCodePointer MethodCode() {
    // Stored under the neutral type and cast back to its own type by the event that calls it.
    return reinterpret_cast<TCodePointer>(&TMethodThunk<Method>::Call); // NOLINT(*-reinterpret-cast)
}

// A typed event property: stores the pair and calls Code with Data as the receiving object.
template <class Signature>
class TEvent;

template <class... A>
class TEvent<void(A...)> {
public:
    using Routine = void (*)(TObject*, A...);

    TEvent() = default;
    TEvent(const THandlerRef& ARef) : FRef(ARef) {} // NOLINT(google-explicit-constructor)

    // Binds a member function of Self, e.g. TNotifyEvent::Bind<&TFoo::Clicked>(this).
    template <auto Method, class C>
    static TEvent Bind(C* Self) {
        return TEvent(MakeMethod(Self, MethodCode<Method>()));
    }

    [[nodiscard]] bool Assigned() const { return FRef.Code != nullptr; }
    [[nodiscard]] const THandlerRef& Ref() const { return FRef; }
    void Clear() { FRef = {}; }

    // Calls the handler when one is assigned.
    void operator()(A... Args) const {
        if (FRef.Code == nullptr)
            return;
        const auto routine =
            reinterpret_cast<Routine>(FRef.Code); // NOLINT(*-reinterpret-cast): see TCodePointer
        routine(FRef.Data, std::forward<A>(Args)...);
    }

    static TSignatureId Signature() { return SignatureOf<A...>(); }

private:
    THandlerRef FRef;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;

// What a close handler may do to the closing window.
enum TCloseAction : std::uint8_t { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

} // namespace vcl
