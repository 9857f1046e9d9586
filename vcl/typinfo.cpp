/*
 * Answers run-time questions about classes: ancestry, enum names, and the published properties,
 * fields and methods found by name. A call on an object goes through the virtual ClassType() to
 * its class reference, whose tables are searched from that class up through its parents. The
 * property entry found then does the actual get or set. A class's tables are filled by its publish
 * routine, which Publish() starts.
 */
#include "vcl/typinfo.h"

#include "vcl/classes.h"

#include <limits>
#include <string>

namespace vcl {

VCL_PUBLISH(TObject) {}

std::string TObject::ClassName() const {
    return ClassType()->ClassName();
}

bool TObject::InheritsFrom(TClass AClass) const {
    return ClassType()->InheritsFrom(AClass);
}

// The position in Names is the value, so the names must stand in value order from 0. With
// taLeftJustify, taRightJustify, taCenter, "TACENTER" gives 2; an unknown name gives -1.
int TEnumInfo::ValueOf(std::string_view Name) const {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], Name))
            return static_cast<int>(i);
    return -1;
}

std::string_view TEnumInfo::NameOf(std::int64_t Value) const {
    // Checked while still signed, so a negative value cannot become a huge index.
    if (Value < 0 || Value >= static_cast<std::int64_t>(Names.size()))
        return {};
    return Names[static_cast<std::size_t>(Value)];
}

const TIdentMapEntry* TIdentMap::Find(std::string_view Name) const {
    for (const auto& e : Entries)
        if (SameText(e.Name, Name))
            return &e;
    return nullptr;
}

TMetaClass::TMetaClass(std::string_view AName, TClass AParent, TFactory AFactory, TPublishRoutine APublish)
    : FName(AName), FParent(AParent), FFactory(AFactory), FPublish(APublish) {}

void TMetaClass::Publish() const {
    // Taken first: a look into the table while it is being filled sees what is there so far.
    const TPublishRoutine routine = FPublish;
    // Publish() must not be called again after this, as the routine pointer is now null. If the
    // routine throws, the table stays partly filled.
    FPublish = nullptr;
    // Every class reference is a non-const object (a function's static or the caller's own);
    // only its table's first use is const.
    routine(const_cast<TMetaClass&>(*this)); // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

bool TMetaClass::InheritsFrom(TClass AClass) const {
    // Compares class references by address. A class inherits from itself, and a null AClass gives
    // false.
    for (TClass c = this; c != nullptr; c = c->FParent)
        if (c == AClass)
            return true;
    return false;
}

bool TMetaClass::IsComponentClass() const {
    return InheritsFrom(TComponent::StaticClass());
}

TComponent* TMetaClass::Create(TComponent* AOwner) const {
    if (FFactory == nullptr)
        throw EInvalidOperation(Format("Cannot create an instance of %s", FName));
    return FFactory(AOwner);
}

namespace {
template <class Info>
const Info* FindIn(TClass AClass, std::string_view AName,
                   const std::vector<Info>& (TMetaClass::*AList)() const) {
    // The nearest class wins, so a redeclared entry hides its parent's; within one class the first
    // added wins.
    for (TClass c = AClass; c != nullptr; c = c->ClassParent())
        for (const Info& info : (c->*AList)())
            if (SameText(info.Name, AName))
                return &info;
    return nullptr;
}
} // namespace

const TPropInfo* TMetaClass::FindProperty(std::string_view AName) const {
    return FindIn(this, AName, &TMetaClass::OwnProperties);
}
const TFieldInfo* TMetaClass::FindField(std::string_view AName) const {
    return FindIn(this, AName, &TMetaClass::OwnFields);
}
const TMethodInfo* TMetaClass::FindMethod(std::string_view AName) const {
    return FindIn(this, AName, &TMetaClass::OwnMethods);
}

TPropInfo& TMetaClass::AddProperty(std::string_view AName, void (*ADescribe)(TPropInfo&)) {
    TPropInfo& info = FProps.emplace_back();
    info.Name = AName;
    // Runs after Name is set, so the describing routine can read it.
    if (ADescribe != nullptr)
        ADescribe(info);
    return info;
}
TFieldInfo& TMetaClass::AddField(std::string_view AName, TClass AFieldClass) {
    TFieldInfo& info = FFields.emplace_back();
    info.Name = AName;
    info.FieldClass = AFieldClass;
    return info;
}

std::int64_t TPropInfo::IntegerLow() const {
    if (!IntegerSigned)
        return 0;
    // One signed byte gives -128. Eight bytes are handled apart because the shift below would
    // overflow.
    if (IntegerBytes == 0 || IntegerBytes >= sizeof(std::int64_t))
        return std::numeric_limits<std::int64_t>::min();
    return -(std::int64_t{1} << (IntegerBytes * 8 - 1));
}

std::int64_t TPropInfo::IntegerHigh() const {
    const int bits = IntegerBytes * 8 - (IntegerSigned ? 1 : 0);
    // One byte gives 127 signed and 255 unsigned. Eight unsigned bytes are capped at the int64
    // maximum, the most a std::int64_t can hold.
    if (IntegerBytes == 0 || bits >= 63)
        return std::numeric_limits<std::int64_t>::max();
    return (std::int64_t{1} << bits) - 1;
}

namespace detail {
void RaiseOutOfRange(std::int64_t AValue) {
    throw EPropertyError(Format("%s is out of range", std::to_string(AValue)));
}

// Ignores its arguments, so a property with this as its setter refuses every write.
void SetReadOnly(const TAccessor&, TObject*, const TValue&) {
    throw EPropertyError("Property is read-only");
}
} // namespace detail
void TMetaClass::AddMethod(TMethodInfo AInfo) {
    FMethods.push_back(std::move(AInfo));
}

// AObject must not be null. An unknown name throws, so callers can use the result unchecked.
const TPropInfo& GetPropInfo(const TObject* AObject, std::string_view AName) {
    const TPropInfo* info = AObject->ClassType()->FindProperty(AName);
    if (info == nullptr)
        throw EPropertyError(Format(msg::UnknownProperty, AName));
    return *info;
}

namespace {
// A handler reference cannot be stored in a property of another kind, so such a name is refused
// rather than silently ignored.
const TPropInfo& GetEventInfo(const TObject* AObject, std::string_view AName) {
    const TPropInfo& info = GetPropInfo(AObject, AName);
    if (info.Kind != TTypeKind::Method)
        throw EPropertyError(Format("Property %s is not an event", AName));
    return info;
}
} // namespace

THandlerRef GetMethodProp(const TObject* AObject, std::string_view AName) {
    // The kind check comes first, so a non-event property raises EPropertyError before its value
    // is read.
    return std::get<THandlerRef>(GetEventInfo(AObject, AName).Get(AObject));
}

void SetMethodProp(TObject* AObject, std::string_view AName, const THandlerRef& AValue) {
    GetEventInfo(AObject, AName).Set(AObject, TValue(AValue));
}

TValue GetPropValue(const TObject* AObject, std::string_view AName) {
    return GetPropInfo(AObject, AName).Get(AObject);
}

void SetPropValue(TObject* AObject, std::string_view AName, const TValue& AValue) {
    GetPropInfo(AObject, AName).Set(AObject, AValue);
}

} // namespace vcl
