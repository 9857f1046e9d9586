/*
 * Maintains the ownership tree of components, string lists that report their edits, and a table of
 * classes by name. An owned component is in its owner's FComponents and points back through
 * FOwner; components that merely refer to each other are paired in FFreeNotifies on both sides.
 * When one is destroyed, Notification with opRemove lets the others drop their pointers. Edits to
 * a TStrings end in Changed, which calls OnChange, and changes to the class table advance a
 * counter that outdates earlier lookups.
 */
#include "vcl/classes.h"

#include <algorithm>
#include <unordered_map>

namespace vcl {

VCL_PUBLISH(TPersistent) {}

// The end of the line for sources an override cannot take: TStrings::Assign, for one, passes here
// whatever is not a TStrings.
void TPersistent::Assign(const TPersistent* ASource) {
    throw EConvertError(
        Format("Cannot assign a %s to a %s", ASource != nullptr ? ASource->ClassName() : "nil", ClassName()));
}

VCL_PUBLISH(TComponent) {
    p.Property("Name", &TComponent::Name, &TComponent::SetName);
    p.Property("Tag", &TComponent::Tag, &TComponent::SetTag);
}

TComponent::TComponent(TComponent* AOwner) {
    // The owner's Notification runs inside this call, before the derived constructors, so an
    // override must treat the new component as a bare TComponent.
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Tell everyone who holds a pointer to this component, then forget them.
    while (!FFreeNotifies.empty()) {
        // Both entries of the pair go before the call, so whatever the other side does in
        // Notification finds no trace of it. Since pairs are mutual, the watched side is told as
        // well when its watcher dies; overrides therefore compare the pointer before acting.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->RemoveNotificationsTo(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // When the owner's DestroyComponents is deleting this component, FOwner is already null and
    // the owner is not told a second time.
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
    FState << csDestroying;
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        RaiseListIndexError(Index);
    return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr)
        return -1;
    const auto& list = FOwner->FComponents;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    // Unnamed components have an empty FName, so an empty search would otherwise return the first
    // of them.
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName))
            return c;
    return nullptr;
}

void TComponent::SetName(const std::string& AName) {
    if (AName == FName)
        return;
    if (FOwner != nullptr && !AName.empty()) {
        TComponent* same = FOwner->FindComponent(AName);
        // SameText ignores case, so renaming ok1 to OK1 finds the component itself, which is no
        // clash.
        if (same != nullptr && same != this)
            throw EComponentError(Format(msg::DuplicateName, AName));
    }
    FName = AName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Keeps the component's place in the list and prevents a second entry, which would be deleted
    // twice.
    if (AComponent->FOwner == this)
        return;
    if (AComponent->FOwner != nullptr)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    // Searched from the back: components usually go newest first, which makes that constant time.
    const auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
    if (it == FComponents.rend())
        return;
    // The base of a reverse iterator is one past its element. For b in a, b, c, it.base() points
    // at c and std::next(it).base() at b, the one to erase.
    FComponents.erase(std::next(it).base());
    AComponent->FOwner = nullptr;
    // AComponent may be in the middle of its destructor here, with its derived parts gone, so an
    // override should do no more than compare the pointer.
    Notification(AComponent, opRemove);
}

void TComponent::DestroyComponents() {
    // Each owned component leaves the list before it is destroyed, and destroying one may take
    // others with it (a menu item its sub-items): always take the last one still there.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        last->FOwner = nullptr;
        // Sent while the component is still whole; with FOwner cleared, its destructor will not
        // come back to this list.
        Notification(last, opRemove);
        delete last;
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent == this)
        return;
    // Both entries are made together, so looking at one side is enough, and asking twice leaves a
    // single pair.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
}

// Drops both halves, which ends the notices in both directions at once, whichever side asked for
// them.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    RemoveNotificationsTo(AComponent);
    if (AComponent != nullptr)
        AComponent->RemoveNotificationsTo(this);
}

void TComponent::RemoveNotificationsTo(TComponent* AComponent) {
    std::erase(FFreeNotifies, AComponent);
}

void TComponent::SetParentComponent(TComponent* AParent) {
    // A plain component has no place to nest in, so only null is accepted.
    if (AParent != nullptr)
        throw EComponentError(Format("%s cannot be placed inside %s", ClassName(), AParent->ClassName()));
}

void TComponent::EndLoading() {
    // Cleared first, so IsLoading is already false inside Loaded.
    FState >> csLoading;
    Loaded();
}

void TComponent::Notification(TComponent* /*AComponent*/, TOperation /*Operation*/) {}

namespace detail {
VCL_PUBLISH(TFreeLink) {}

void TFreeLink::Watch(TComponent* ATarget) {
    if (ATarget == FTarget)
        return;
    if (FTarget != nullptr)
        FTarget->RemoveFreeNotification(this);
    FTarget = ATarget;
    if (FTarget != nullptr)
        FTarget->FreeNotification(this);
}

void TFreeLink::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The target has removed the pair before this call, so clearing the pointer is all that is
    // left; TComponentRef::Get then returns null.
    if (Operation == opRemove && AComponent == FTarget)
        FTarget = nullptr;
}
} // namespace detail

void RaiseListIndexError(int Index) {
    throw EListError(Format(msg::ListIndexError, Index));
}

// --- TStrings ------------------------------------------------------------------------------------

VCL_PUBLISH(TStrings) {}

const std::string& TStrings::Strings(int Index) const {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TStrings::SetStrings(int Index, const std::string& S) {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    FItems[static_cast<std::size_t>(Index)] = S;
    Changed();
}

int TStrings::Add(const std::string& S) {
    FItems.push_back(S);
    Changed();
    return Count() - 1;
}

void TStrings::Insert(int Index, const std::string& S) {
    // Count itself is allowed and appends: a list of 3 lines takes 0 to 3.
    if (Index < 0 || Index > Count())
        RaiseListIndexError(Index);
    FItems.insert(FItems.begin() + Index, S);
    Changed();
}

void TStrings::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStrings::Clear() {
    // Clearing an empty list does not call OnChange, whereas SetLines calls it even when the lines
    // are the same.
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

int TStrings::IndexOf(std::string_view S) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i], S))
            return static_cast<int>(i);
    return -1;
}

void TStrings::SetLines(std::vector<std::string> ALines) {
    FItems = std::move(ALines);
    Changed();
}

void TStrings::Assign(const TPersistent* ASource) {
    if (const auto* other = dyn_cast<TStrings>(ASource)) {
        // SetLines takes its argument by value, so the source is copied before FItems is replaced;
        // assigning a list to itself keeps its lines, and OnChange runs once for the whole set.
        SetLines(other->FItems);
        return;
    }
    TPersistent::Assign(ASource);
}

void TStrings::Changed() {
    OnChange(this);
}

// --- Class registry ------------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, TClass>& Registry() {
    // Created on first use, so classes can be registered from static initialisers in any order.
    static std::unordered_map<std::string, TClass> registry;
    return registry;
}

// Moves only when the table really changes; registering the same class again leaves it alone.
std::uint64_t RegistryChanges = 0;
} // namespace

std::uint64_t detail::ClassRegistryGeneration() {
    return RegistryChanges;
}

void RegisterClass(TClass AClass) {
    // Keys are lower case, so TFoo and tfoo are one name. try_emplace leaves an existing entry as
    // it is, so a clash raises with the table unchanged.
    auto [it, inserted] = Registry().try_emplace(LowerCaseAscii(AClass->ClassName()), AClass);
    if (!inserted && it->second != AClass)
        throw EFilerError(Format(msg::DuplicateClass, AClass->ClassName()));
    if (inserted)
        ++RegistryChanges;
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
    // A clash stops the loop, and the classes before it stay registered.
    for (TClass c : AClasses)
        RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
    const auto it = Registry().find(LowerCaseAscii(AClass->ClassName()));
    // The class is compared too, so withdrawing one that was never registered cannot remove
    // another of the same name.
    if (it != Registry().end() && it->second == AClass) {
        Registry().erase(it);
        ++RegistryChanges;
    }
}

TClass GetClass(std::string_view AClassName) {
    const auto it = Registry().find(LowerCaseAscii(AClassName));
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<TClass> RegisteredClasses() {
    // A copy, so the caller may register or withdraw classes while going through it.
    std::vector<TClass> classes;
    classes.reserve(Registry().size());
    for (const auto& entry : Registry())
        classes.push_back(entry.second);
    return classes;
}

TClass FindClass(std::string_view AClassName) {
    TClass c = GetClass(AClassName);
    if (c == nullptr)
        throw EClassNotFound(Format(msg::ClassNotFound, AClassName));
    return c;
}

} // namespace vcl
