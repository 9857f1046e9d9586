// Components and their ownership, lists, string lists and the class registry.
#pragma once

#include "vcl/system.h"
#include "vcl/sysutils.h"
#include "vcl/typinfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TPersistent : public TObject {
    VCL_CLASS(TPersistent, TObject)
public:
    // Copies the state of ASource; the default refuses (EConvertError).
    virtual void Assign(const TPersistent* ASource);
};

enum TOperation : std::uint8_t { opInsert, opRemove };

enum TComponentStateFlag : std::uint8_t { csLoading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag>;

// A component is owned by at most one other component, which destroys it when it goes itself.
// A component that keeps a pointer to another one that it does not own asks that one for a free
// notification (FreeNotification) and clears its pointer in Notification(…, opRemove).
class TComponent : public TPersistent {
    VCL_CLASS(TComponent, TPersistent)
public:
    // AOwner (may be null) takes ownership of the new component.
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    [[nodiscard]] TComponent* Owner() const { return FOwner; }
    [[nodiscard]] int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // The owned components in creation order; EListError for an index out of bounds.
    [[nodiscard]] TComponent* Components(int Index) const;
    [[nodiscard]] int ComponentIndex() const;
    [[nodiscard]] TComponent* FindComponent(std::string_view AName) const;

    [[nodiscard]] const std::string& Name() const { return FName; }
    // Raises EComponentError when a sibling of the same owner already has the name.
    void SetName(const std::string& AName);
    [[nodiscard]] std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t ATag) { FTag = ATag; }

    [[nodiscard]] TComponentState ComponentState() const { return FState; }
    [[nodiscard]] bool IsLoading() const { return FState.Contains(csLoading); }
    [[nodiscard]] bool IsDestroying() const { return FState.Contains(csDestroying); }

    // Ownership moves: AComponent's former owner lets go of it, this component takes it.
    void InsertComponent(TComponent* AComponent);
    // AComponent leaves this owner and has no owner afterwards; it is not destroyed.
    void RemoveComponent(TComponent* AComponent);
    // Destroys the owned components, the most recently created first.
    void DestroyComponents();

    // AComponent will receive Notification(this, opRemove) when this component is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // The component a description nests this one in (a control's parent, a menu item's parent
    // item). Descriptions call SetParentComponent for every nested object.
    [[nodiscard]] virtual bool HasParent() const { return false; }
    [[nodiscard]] virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* AParent);

    // Called by a description reader: before reading, and once everything is read and bound.
    void BeginLoading() { FState << csLoading; }
    void EndLoading();

protected:
    // Told when a component that this one asked for free notification is destroyed, and when an
    // owned component is inserted or removed.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Runs once the component has been read from its description.
    virtual void Loaded() {}
    // Marks the component as being destroyed; derived destructors that do work which others may
    // observe call it first. Idempotent.
    void Destroying();

private:
    void RemoveNotificationsTo(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies; // both directions: whom to tell, who tells us
    std::string FName;
    std::intptr_t FTag = 0;
    TComponentState FState;
};

// A non-owning pointer to a component that clears itself when the component is destroyed, for
// holders that are not components themselves (a component uses FreeNotification directly).
namespace detail {
class TFreeLink final : public TComponent {
    VCL_CLASS(TFreeLink, TComponent)
public:
    TFreeLink() : TComponent(nullptr) {}
    ~TFreeLink() override { Watch(nullptr); }
    [[nodiscard]] TComponent* Target() const { return FTarget; }
    void Watch(TComponent* ATarget);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TComponent* FTarget = nullptr;
};
} // namespace detail

template <class T>
class TComponentRef {
public:
    TComponentRef() = default;
    explicit TComponentRef(T* ATarget) { Set(ATarget); }
    TComponentRef(const TComponentRef&) = delete;
    TComponentRef& operator=(const TComponentRef&) = delete;
    ~TComponentRef() = default;

    [[nodiscard]] T* Get() const { return FLink ? static_cast<T*>(FLink->Target()) : nullptr; }
    void Set(T* ATarget) {
        if (!FLink) {
            if (ATarget == nullptr)
                return;
            FLink = std::make_unique<detail::TFreeLink>();
        }
        FLink->Watch(ATarget);
    }
    TComponentRef& operator=(T* ATarget) {
        Set(ATarget);
        return *this;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::unique_ptr<detail::TFreeLink> FLink;
};

// An owning pointer to a component that something else may destroy first: its owner component
// (which frees what it owns), or the component itself (Release). Like std::unique_ptr it destroys
// its target when it is reset or goes; like TComponentRef it reads null once the target has gone
// some other way.
template <class T>
class TOwningRef {
public:
    TOwningRef() = default;
    TOwningRef(const TOwningRef&) = delete;
    TOwningRef& operator=(const TOwningRef&) = delete;
    ~TOwningRef() { Reset(); }

    [[nodiscard]] T* Get() const { return FRef.Get(); }
    // Takes ATarget (may be null) and destroys the previous target, which the reference no longer
    // names by then: whatever runs during its destruction sees the new state.
    void Reset(T* ATarget = nullptr) {
        T* previous = FRef.Get();
        FRef = ATarget;
        if (previous != ATarget)
            delete previous;
    }
    TOwningRef& operator=(std::unique_ptr<T> ATarget) {
        Reset(ATarget.release());
        return *this;
    }
    // Gives the target up without destroying it: the caller, or its owner component, has it now.
    T* Disown() {
        T* target = FRef.Get();
        FRef = nullptr;
        return target;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    TComponentRef<T> FRef;
};

// --- Lists -------------------------------------------------------------------------------------

[[noreturn]] void RaiseListIndexError(int Index);

// A list of object pointers that owns its items when OwnsObjects is true.
template <class T = TObject>
class TObjectList : public TObject {
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    // Clear only deletes the last item of a non-empty list, so Check's index error cannot be raised.
    ~TObjectList() override { Clear(); } // NOLINT(bugprone-exception-escape)

    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] bool OwnsObjects() const { return FOwnsObjects; }
    [[nodiscard]] T* Items(int Index) const {
        Check(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    [[nodiscard]] T* operator[](int Index) const { return Items(Index); }
    [[nodiscard]] int IndexOf(const T* AItem) const {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i] == AItem)
                return static_cast<int>(i);
        return -1;
    }

    // Takes ownership of AItem when the list owns its objects.
    int Add(T* AItem) {
        FItems.push_back(AItem);
        return Count() - 1;
    }
    void Insert(int Index, T* AItem) {
        if (Index < 0 || Index > Count())
            RaiseListIndexError(Index);
        FItems.insert(FItems.begin() + Index, AItem);
    }
    // Removes the item at Index and, when the list owns its objects, destroys it. The item leaves
    // the list before it is destroyed.
    void Delete(int Index) {
        Check(Index);
        T* item = FItems[static_cast<std::size_t>(Index)];
        FItems.erase(FItems.begin() + Index);
        if (FOwnsObjects)
            delete item;
    }
    int Remove(T* AItem) {
        const int index = IndexOf(AItem);
        if (index >= 0)
            Delete(index);
        return index;
    }
    // Removes AItem without destroying it; the caller owns it afterwards.
    T* Extract(T* AItem) {
        const int index = IndexOf(AItem);
        if (index < 0)
            return nullptr;
        FItems.erase(FItems.begin() + index);
        return AItem;
    }
    void Clear() {
        while (!FItems.empty())
            Delete(Count() - 1);
    }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void Check(int Index) const {
        if (Index < 0 || Index >= Count())
            RaiseListIndexError(Index);
    }
    std::vector<T*> FItems;
    bool FOwnsObjects;
};

// A list of UTF-8 strings that tells its holder when it changes.
class TStrings : public TPersistent {
    VCL_CLASS(TStrings, TPersistent)
public:
    TStrings() = default;
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] const std::string& Strings(int Index) const;
    [[nodiscard]] const std::string& operator[](int Index) const { return Strings(Index); }
    void SetStrings(int Index, const std::string& S);
    int Add(const std::string& S);
    void Insert(int Index, const std::string& S);
    void Delete(int Index);
    void Clear();
    [[nodiscard]] int IndexOf(std::string_view S) const;
    [[nodiscard]] const std::vector<std::string>& Lines() const { return FItems; }
    void SetLines(std::vector<std::string> ALines);
    void Assign(const TPersistent* ASource) override;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::vector<std::string> FItems;
};

namespace detail {
template <class C>
TValue GetLines(const TAccessor& AGetter, const TObject* Self) {
    return TValue((static_cast<const C*>(Self)->*AGetter.As<TStrings* (C::*)() const>())()->Lines());
}
template <class C>
void SetLines(const TAccessor& AGetter, TObject* Self, const TValue& V) {
    (static_cast<const C*>(Self)->*AGetter.As<TStrings* (C::*)() const>())()->SetLines(
        std::get<TStringVector>(V));
}
} // namespace detail

template <class C>
TPublisher<C>& TPublisher<C>::Strings(std::string_view AName, TStrings* (C::*AGetter)() const) {
    TPropInfo& info = FMeta.AddProperty(AName, nullptr);
    info.Kind = TTypeKind::Strings;
    info.GetRoutine = &detail::GetLines<C>;
    info.Getter = TAccessor::Of(AGetter);
    info.SetRoutine = &detail::SetLines<C>;
    info.Setter = info.Getter;
    return *this;
}

// --- Class registry ----------------------------------------------------------------------------

// Makes AClass findable by its name. Registering the same class again changes nothing; another
// class under a name already taken raises EFilerError "A class named %s already exists".
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
// Withdraws AClass; a class that is not registered is ignored.
void UnRegisterClass(TClass AClass);
// The registered class of that name, ASCII case ignored; EClassNotFound "Class %s not found".
TClass FindClass(std::string_view AClassName);
// The same, or null.
TClass GetClass(std::string_view AClassName);
// Every registered class, in no particular order.
std::vector<TClass> RegisteredClasses();

namespace detail {
// Changes whenever a class is registered or withdrawn; what was looked up under an older value may
// no longer hold.
std::uint64_t ClassRegistryGeneration();
} // namespace detail

} // namespace vcl
