// Class references and published tables: properties, fields and methods reachable by name.
#pragma once

#include "vcl/system.h"
#include "vcl/sysutils.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vcl {

class TComponent;
class TStrings;

enum class TTypeKind : std::uint8_t {
    Integer, // any integral type, optionally with identifiers (clBtnFace, mrOk, ...)
    Boolean,
    String,      // UTF-8 text
    Enumeration, // identifiers of an enumeration
    Set,         // a set of an enumeration's identifiers
    Class,       // a reference to an object (a sub-object such as Font, or a component)
    Strings,     // a string list, assigned as a whole
    Method,      // an event: a THandlerRef
};

// The identifiers of an enumeration whose values run from 0 upwards.
struct TEnumInfo {
    std::string_view TypeName;
    std::vector<std::string_view> Names;

    [[nodiscard]] int ValueOf(std::string_view Name) const; // -1 when unknown (ASCII case ignored)
    [[nodiscard]] std::string_view NameOf(std::int64_t Value) const;
};

// Named integer constants that an integer property accepts besides numbers.
struct TIdentMapEntry {
    std::string_view Name;
    std::int64_t Value;
};
struct TIdentMap {
    std::string_view TypeName;
    std::vector<TIdentMapEntry> Entries;
    [[nodiscard]] const TIdentMapEntry* Find(std::string_view Name) const;
};

// Texts that an integer property reads besides numbers and identifiers, written as strings in a
// description: a shortcut's "Ctrl+L".
struct TIntegerTexts {
    std::string_view Kind; // what such a text is, for messages: a key text such as "Ctrl+L"
    std::optional<std::int64_t> (*Read)(std::string_view AText); // nullopt for a text it does not read
};

template <class E>
struct TEnumTraits; // specialised by VCL_ENUM

// Gives an enumeration its identifiers, in value order. Use at namespace vcl scope.
#define VCL_ENUM(E, ...)                                                                                     \
    template <>                                                                                              \
    struct TEnumTraits<E> {                                                                                  \
        static const ::vcl::TEnumInfo& Info() {                                                              \
            static const ::vcl::TEnumInfo info{#E, {__VA_ARGS__}};                                           \
            return info;                                                                                     \
        }                                                                                                    \
    };

// A set of enumeration values held as a bit mask (bit i for value i).
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Values) {
        for (E v : Values)
            *this << v;
    }
    constexpr TSet& operator<<(E V) {
        FBits |= Bit(V);
        return *this;
    }
    constexpr TSet& operator>>(E V) {
        FBits &= ~Bit(V);
        return *this;
    }
    [[nodiscard]] constexpr bool Contains(E V) const { return (FBits & Bit(V)) != 0; }
    [[nodiscard]] constexpr std::uint64_t Bits() const { return FBits; }
    static constexpr TSet FromBits(std::uint64_t Bits) {
        TSet s;
        s.FBits = Bits;
        return s;
    }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint64_t Bit(E V) { return std::uint64_t{1} << static_cast<unsigned>(V); }
    std::uint64_t FBits = 0;
};

template <class T>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {
    using Element = E;
};

// A property value in transit. Integers, enumerations (their ordinal) and sets (their bit mask)
// travel as int64; object references as TObject*; string lists as a vector of lines.
using TStringVector = std::vector<std::string>;
using TValue =
    std::variant<std::monostate, std::int64_t, bool, std::string, TObject*, THandlerRef, TStringVector>;

// How a published entry reaches its member: a routine shared by every entry of one accessor type,
// and the member pointer it applies, kept as bytes (a member pointer is trivially copyable).
class TAccessor {
public:
    template <class M>
    static TAccessor Of(M AMember) {
        static_assert(std::is_trivially_copyable_v<M> && sizeof(M) <= Size);
        TAccessor a;
        std::memcpy(a.FBytes, &AMember, sizeof(M));
        return a;
    }
    template <class M>
    [[nodiscard]] M As() const {
        M member;
        std::memcpy(&member, FBytes, sizeof(M));
        return member;
    }

private:
    static constexpr std::size_t Size = 2 * sizeof(void*); // a member function pointer
    alignas(void*) unsigned char FBytes[Size]{};
};

struct TPropInfo {
    using TGetRoutine = TValue (*)(const TAccessor&, const TObject*);
    using TSetRoutine = void (*)(const TAccessor&, TObject*, const TValue&);

    std::string Name;
    TTypeKind Kind = TTypeKind::Integer;
    const TEnumInfo* Enum = nullptr;      // Enumeration and Set
    const TIdentMap* Idents = nullptr;    // Integer with identifiers
    const TIntegerTexts* Texts = nullptr; // Integer that also reads texts
    TClass PropClass = nullptr;           // Class: the class the referenced object must have
    TSignatureId Signature = nullptr;     // Method: the event's handler signature
    bool Owned = false; // Class: a sub-object of its holder (Font), set through its own properties
    // Integer: the width of the member's type in bytes (0: unknown) and its sign, which bound the
    // values it takes.
    std::uint8_t IntegerBytes = 0;
    bool IntegerSigned = true;
    TGetRoutine GetRoutine = nullptr;
    TAccessor Getter;
    TSetRoutine SetRoutine = nullptr;
    TAccessor Setter;

    // The values an Integer property's type holds.
    [[nodiscard]] std::int64_t IntegerLow() const;
    [[nodiscard]] std::int64_t IntegerHigh() const;

    // Self is an instance of the publishing class or of a descendant.
    [[nodiscard]] TValue Get(const TObject* Self) const { return GetRoutine(Getter, Self); }
    void Set(TObject* Self, const TValue& V) const { SetRoutine(Setter, Self, V); }
};

// A published field: a component reference that a form description binds by name.
struct TFieldInfo {
    using TSetRoutine = void (*)(const TAccessor&, TObject*, TObject*);

    std::string Name;
    TClass FieldClass = nullptr;
    TSetRoutine SetRoutine = nullptr;
    TAccessor Member;

    // The value's class has been checked.
    void Set(TObject* Self, TObject* Value) const { SetRoutine(Member, Self, Value); }
};

// A published method: a handler that a form description binds by name.
struct TMethodInfo {
    std::string Name;
    TCodePointer Code = nullptr;
    TSignatureId Signature = nullptr;
};

class TMetaClass {
public:
    using TFactory = TComponent* (*)(TComponent* AOwner);
    // Fills the class's published table (see TPublisher).
    using TPublishRoutine = void (*)(TMetaClass&);

    // APublish, when given, runs on the first look into the table, not before: a program pays
    // for the tables of the classes it reads, however many it registers.
    TMetaClass(std::string_view AName, TClass AParent, TFactory AFactory, TPublishRoutine APublish = nullptr);
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    [[nodiscard]] const std::string& ClassName() const { return FName; }
    [[nodiscard]] TClass ClassParent() const { return FParent; }
    [[nodiscard]] bool InheritsFrom(TClass AClass) const;
    [[nodiscard]] bool IsComponentClass() const;
    [[nodiscard]] bool CanCreate() const { return FFactory != nullptr; }

    // The virtual constructor: a new instance owned by AOwner (which may be null).
    // Raises EInvalidOperation for a class that cannot be instantiated by reference.
    [[nodiscard]] TComponent* Create(TComponent* AOwner) const;

    // Lookups by name: this class first, then its ancestors; ASCII case is ignored.
    [[nodiscard]] const TPropInfo* FindProperty(std::string_view AName) const;
    [[nodiscard]] const TFieldInfo* FindField(std::string_view AName) const;
    [[nodiscard]] const TMethodInfo* FindMethod(std::string_view AName) const;
    // Only what this class itself declares, in declaration order.
    [[nodiscard]] const std::vector<TPropInfo>& OwnProperties() const {
        Published();
        return FProps;
    }
    [[nodiscard]] const std::vector<TFieldInfo>& OwnFields() const {
        Published();
        return FFields;
    }
    [[nodiscard]] const std::vector<TMethodInfo>& OwnMethods() const {
        Published();
        return FMethods;
    }

    // Used while a class publishes its table (see TPublisher): each adds an entry and returns it
    // for the publisher to complete. ADescribe, when given, fills in the entry's kind from its type.
    TPropInfo& AddProperty(std::string_view AName, void (*ADescribe)(TPropInfo&));
    TFieldInfo& AddField(std::string_view AName, TClass AFieldClass);
    void AddMethod(TMethodInfo AInfo);

private:
    void Published() const {
        if (FPublish != nullptr)
            Publish();
    }
    void Publish() const;

    std::string FName;
    TClass FParent;
    TFactory FFactory;
    // Until the table is filled. Class references belong to the user-interface thread.
    mutable TPublishRoutine FPublish;
    std::vector<TPropInfo> FProps;
    std::vector<TFieldInfo> FFields;
    std::vector<TMethodInfo> FMethods;
};

namespace detail {
template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
TValue ToValue(const T& V) {
    using B = Bare<T>;
    if constexpr (std::is_same_v<B, bool> || std::is_same_v<B, std::string> ||
                  std::is_same_v<B, TStringVector>)
        return TValue(V);
    else if constexpr (std::is_enum_v<B> || std::is_integral_v<B>)
        return TValue(static_cast<std::int64_t>(V));
    else if constexpr (IsTSet<B>::value)
        return TValue(static_cast<std::int64_t>(V.Bits()));
    else if constexpr (std::is_pointer_v<B>)
        // A value in transit is a plain object pointer; the getter's constness is not the object's.
        return TValue(static_cast<TObject*>(
            const_cast<std::remove_const_t<std::remove_pointer_t<B>>*>(V))); // NOLINT(*-const-cast)
    else
        static_assert(sizeof(B) == 0, "unsupported property type");
}

// The integer type behind an integral or enumeration property type.
template <class B>
using IntegerOf =
    typename std::conditional_t<std::is_enum_v<B>, std::underlying_type<B>, std::type_identity<B>>::type;

// EPropertyError: a number that the property's type cannot hold.
[[noreturn]] void RaiseOutOfRange(std::int64_t AValue);

template <class T>
T FromValue(const TValue& V) {
    using B = Bare<T>;
    if constexpr (std::is_same_v<B, bool>)
        return std::get<bool>(V);
    else if constexpr (std::is_enum_v<B> || std::is_integral_v<B>) {
        const std::int64_t value = std::get<std::int64_t>(V);
        if (!std::in_range<IntegerOf<B>>(value))
            RaiseOutOfRange(value);
        return static_cast<B>(value);
    } else if constexpr (std::is_same_v<B, std::string>)
        return std::get<std::string>(V);
    else if constexpr (std::is_same_v<B, TStringVector>)
        return std::get<TStringVector>(V);
    else if constexpr (IsTSet<B>::value)
        return B::FromBits(static_cast<std::uint64_t>(std::get<std::int64_t>(V)));
    else if constexpr (std::is_pointer_v<B>)
        return static_cast<B>(std::get<TObject*>(V));
    else
        static_assert(sizeof(B) == 0, "unsupported property type");
}

template <class T>
void DescribeType(TPropInfo& Info) {
    using B = Bare<T>;
    if constexpr (std::is_same_v<B, bool>) {
        Info.Kind = TTypeKind::Boolean;
    } else if constexpr (std::is_enum_v<B> && requires { TEnumTraits<B>::Info(); }) {
        Info.Kind = TTypeKind::Enumeration;
        Info.Enum = &TEnumTraits<B>::Info();
    } else if constexpr (std::is_enum_v<B> || std::is_integral_v<B>) {
        Info.Kind = TTypeKind::Integer;
        Info.IntegerBytes = sizeof(IntegerOf<B>);
        Info.IntegerSigned = std::is_signed_v<IntegerOf<B>>;
    } else if constexpr (std::is_same_v<B, std::string>) {
        Info.Kind = TTypeKind::String;
    } else if constexpr (std::is_same_v<B, TStringVector>) {
        // A list of lines that the holder reads in a form of its own (a tree's nodes).
        Info.Kind = TTypeKind::Strings;
    } else if constexpr (IsTSet<B>::value) {
        Info.Kind = TTypeKind::Set;
        Info.Enum = &TEnumTraits<typename IsTSet<B>::Element>::Info();
    } else if constexpr (std::is_pointer_v<B>) {
        Info.Kind = TTypeKind::Class;
        Info.PropClass = std::remove_const_t<std::remove_pointer_t<B>>::StaticClass();
    } else {
        static_assert(sizeof(B) == 0, "unsupported property type");
    }
}

// The member type behind a getter "T (C::*)() const".
template <class G>
struct GetterResult;
template <class C, class T>
struct GetterResult<T (C::*)() const> {
    using Type = T;
};
template <class C, class T>
struct GetterResult<T (C::*)() const noexcept> {
    using Type = T;
};
} // namespace detail

namespace detail {
// The routines behind published entries: one for each accessor type, not one for each entry, so
// that a table is filled by a few stores per entry.
template <class C, class T, class G>
TValue GetThrough(const TAccessor& AGetter, const TObject* Self) {
    return ToValue<T>((static_cast<const C*>(Self)->*AGetter.As<G>())());
}
template <class C, class T, class S>
void SetThrough(const TAccessor& ASetter, TObject* Self, const TValue& V) {
    (static_cast<C*>(Self)->*ASetter.As<S>())(FromValue<T>(V));
}
template <class C, class T>
TValue GetMember(const TAccessor& AMember, const TObject* Self) {
    return ToValue<T>(static_cast<const C*>(Self)->*AMember.As<T C::*>());
}
template <class C, class T>
void SetMember(const TAccessor& AMember, TObject* Self, const TValue& V) {
    static_cast<C*>(Self)->*AMember.As<T C::*>() = FromValue<T>(V);
}
template <class C, class T>
TValue GetSubObject(const TAccessor& AGetter, const TObject* Self) {
    return TValue(static_cast<TObject*>((static_cast<const C*>(Self)->*AGetter.As<T* (C::*)() const>())()));
}
template <class C, class E>
TValue GetEvent(const TAccessor& AMember, const TObject* Self) {
    return TValue((static_cast<const C*>(Self)->*AMember.As<E C::*>()).Ref());
}
template <class C, class E>
void SetEvent(const TAccessor& AMember, TObject* Self, const TValue& V) {
    static_cast<C*>(Self)->*AMember.As<E C::*>() = E(std::get<THandlerRef>(V));
}
template <class C, class T>
void SetField(const TAccessor& AMember, TObject* Self, TObject* Value) {
    static_cast<C*>(Self)->*AMember.As<T * C::*>() = static_cast<T*>(Value);
}
// A sub-object is never replaced: its own properties are set instead.
[[noreturn]] void SetReadOnly(const TAccessor&, TObject*, const TValue&);
} // namespace detail

// Fills a class's published table; used inside VCL_PUBLISH(C) { ... } as "p".
template <class C>
class TPublisher {
public:
    explicit TPublisher(TMetaClass& AMeta) : FMeta(AMeta) {}

    // A property with a getter and a setter member function.
    template <class G, class S>
    TPublisher& Property(std::string_view AName, G AGetter, S ASetter, const TIdentMap* AIdents = nullptr) {
        AddAccessors(AName, AGetter, ASetter).Idents = AIdents;
        return *this;
    }

    // A property with a getter and a setter whose integer a description may also give as a text.
    template <class G, class S>
    TPublisher& Property(std::string_view AName, G AGetter, S ASetter, const TIntegerTexts* ATexts) {
        AddAccessors(AName, AGetter, ASetter).Texts = ATexts;
        return *this;
    }

    // A property stored directly in a data member, with no side effect on change.
    template <class T>
    TPublisher& Property(std::string_view AName, T C::*AMember, const TIdentMap* AIdents = nullptr) {
        TPropInfo& info = FMeta.AddProperty(AName, &detail::DescribeType<detail::Bare<T>>);
        info.Idents = AIdents;
        info.GetRoutine = &detail::GetMember<C, T>;
        info.Getter = TAccessor::Of(AMember);
        info.SetRoutine = &detail::SetMember<C, T>;
        info.Setter = info.Getter;
        return *this;
    }

    // A sub-object (Font, ...) that the holder owns; a description sets its properties by dotted
    // name ("Font.Name") and never replaces the object.
    template <class T>
    TPublisher& SubObject(std::string_view AName, T* (C::*AGetter)() const) {
        TPropInfo& info = FMeta.AddProperty(AName, nullptr);
        info.Kind = TTypeKind::Class;
        info.PropClass = T::StaticClass();
        info.Owned = true;
        info.GetRoutine = &detail::GetSubObject<C, T>;
        info.Getter = TAccessor::Of(AGetter);
        info.SetRoutine = &detail::SetReadOnly;
        return *this;
    }

    // A string list property: assigned as a whole to the list the holder owns.
    TPublisher& Strings(std::string_view AName, TStrings* (C::*AGetter)() const);

    // An event property stored in a TEvent member (of C or of an ancestor that leaves it to C to
    // publish).
    template <class E, class B>
    TPublisher& Event(std::string_view AName, E B::*AInherited) {
        static_assert(std::is_base_of_v<B, C>, "an event of the class or of an ancestor");
        E C::*AMember = AInherited;
        TPropInfo& info = FMeta.AddProperty(AName, nullptr);
        info.Kind = TTypeKind::Method;
        info.Signature = E::Signature();
        info.GetRoutine = &detail::GetEvent<C, E>;
        info.Getter = TAccessor::Of(AMember);
        info.SetRoutine = &detail::SetEvent<C, E>;
        info.Setter = info.Getter;
        return *this;
    }

    // A published field holding a component reference, bound by name when a description loads.
    template <class T>
    TPublisher& Field(std::string_view AName, T* C::*AMember) {
        TFieldInfo& info = FMeta.AddField(AName, T::StaticClass());
        info.SetRoutine = &detail::SetField<C, T>;
        info.Member = TAccessor::Of(AMember);
        return *this;
    }

    // A published method, e.g. p.Method<&TfrmMain::N1Click>("N1Click").
    template <auto M>
    TPublisher& Method(std::string_view AName) {
        static_assert(std::is_base_of_v<typename TMethodThunk<M>::Class, C> ||
                          std::is_same_v<typename TMethodThunk<M>::Class, C>,
                      "a published method belongs to its class");
        FMeta.AddMethod(TMethodInfo{std::string(AName), MethodCode<M>(), TMethodThunk<M>::Signature()});
        return *this;
    }

private:
    template <class G, class S>
    TPropInfo& AddAccessors(std::string_view AName, G AGetter, S ASetter) {
        using T = typename detail::GetterResult<G>::Type;
        TPropInfo& info = FMeta.AddProperty(AName, &detail::DescribeType<detail::Bare<T>>);
        info.GetRoutine = &detail::GetThrough<C, T, G>;
        info.Getter = TAccessor::Of(AGetter);
        info.SetRoutine = &detail::SetThrough<C, T, S>;
        info.Setter = TAccessor::Of(ASetter);
        return info;
    }

    TMetaClass& FMeta;
};

namespace detail {
template <class C>
TMetaClass::TFactory FactoryOf() {
    if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                  std::is_constructible_v<C, TComponent*>)
        return [](TComponent* AOwner) -> TComponent* { return new C(AOwner); };
    else
        return nullptr;
}

template <class C>
TClass ParentOf() {
    if constexpr (std::is_same_v<C, TObject>)
        return nullptr;
    else
        return C::inherited::StaticClass();
}

template <class C, void (*APublish)(TPublisher<C>&)>
void PublishInto(TMetaClass& AMeta) {
    TPublisher<C> p(AMeta);
    APublish(p);
}

template <class C, void (*APublish)(TPublisher<C>&)>
TClass MakeClass(std::string_view AName) {
    // Built once, on first use, so that class references never depend on the order in which
    // static objects of different files are initialised. The table is filled on its first use;
    // filling it may ask for class references (a property typed as a class), this one included.
    static TMetaClass meta(AName, ParentOf<C>(), FactoryOf<C>(), &PublishInto<C, APublish>);
    return &meta;
}
} // namespace detail

// Defines Cls::StaticClass() and opens the body that fills its published table:
//   VCL_PUBLISH(TButton) { p.Property("Caption", &TButton::Caption, &TButton::SetCaption); }
#define VCL_PUBLISH(Cls)                                                                                     \
    static void VclPublish_##Cls(::vcl::TPublisher<Cls>& p);                                                 \
    ::vcl::TClass Cls::StaticClass() {                                                                       \
        return ::vcl::detail::MakeClass<Cls, &VclPublish_##Cls>(#Cls);                                       \
    }                                                                                                        \
    static void VclPublish_##Cls([[maybe_unused]] ::vcl::TPublisher<Cls>& p)

// --- Access by name ------------------------------------------------------------------------------

// The published property AName of AObject's class or an ancestor; raises EPropertyError
// "Property %s does not exist" when there is none.
const TPropInfo& GetPropInfo(const TObject* AObject, std::string_view AName);

// Reads and writes an event property by name. Neither checks that the property is an event of a
// particular type; a name that matches no published property raises EPropertyError and changes nothing.
THandlerRef GetMethodProp(const TObject* AObject, std::string_view AName);
void SetMethodProp(TObject* AObject, std::string_view AName, const THandlerRef& AValue);

TValue GetPropValue(const TObject* AObject, std::string_view AName);
void SetPropValue(TObject* AObject, std::string_view AName, const TValue& AValue);

} // namespace vcl
