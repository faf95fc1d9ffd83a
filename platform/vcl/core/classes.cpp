/*
 * Implements the ownership tree of components and the free-notification links between them. An
 * owner holds plain pointers to its components and deletes those left when it is destroyed. Links
 * are stored on both sides, so either end can cut them. Notices of insertion and removal start at
 * the owner and pass down through Notification to the components it owns.
 */
#include "classes.h"
#include "type_info.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace {
bool IsIdentifier(const AnsiString& name) {
    const char* s = name.c_str();
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(s[0])) return false;
    for (const char* p = s + 1; *p; ++p)
        if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
    return true;
}

void Erase(std::vector<TComponent*>& list, TComponent* c) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); }
}  // namespace

void TPersistent::Assign(const TPersistent* source) {
    throw Exception(AnsiString("Cannot assign a ") + (source ? source->ClassName() : AnsiString("nil")) + " to a " +
                    ClassName());
}

TComponent::TComponent(TComponent* AOwner) {
    // The name is still empty, so the duplicate check passes. The owner's opInsert notice goes out
    // before the constructors of derived classes have run.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    state_ |= csDestroying;
    // Subscribers first: they may hold references to this component.
    while (!freeNotifies_.empty()) {
        // The link is cut on both sides before the call, so the subscriber's handler runs with no
        // link left to this component.
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        Erase(other->freeNotifies_, this);
        other->Notification(this, opRemove);
    }
    while (!components_.empty()) delete components_.back();
    // This also takes the component off the owner's list, which is what lets the owner's
    // destructor loop, deleting from the back, come to an end.
    if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) throw ERangeError("List index out of bounds");
    return components_[index];
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    // An empty name matches nothing, so one owner can hold several unnamed components.
    if (name.c_str()[0] == '\0') return nullptr;
    for (TComponent* c : components_)
        if (cp1251::EqualNoCase(c->name_.c_str(), name.c_str())) return c;
    return nullptr;
}

void TComponent::SetName(const AnsiString& name) {
    if (name == name_) return;
    if (name.c_str()[0] != '\0' && !IsIdentifier(name))
        throw EComponentError(AnsiString("\"") + name + "\" is not a valid component name");
    if (owner_) {
        TComponent* same = owner_->FindComponent(name);
        // Finding this component itself is allowed, so a name can change in case only, as from
        // "Button1" to "BUTTON1".
        if (same && same != this) throw EComponentError(AnsiString("A component named ") + name + " already exists");
    }
    name_ = name;
}

void TComponent::EndLoading() {
    // Cleared before the call, so Loaded() runs with csLoading already off.
    state_ &= ~static_cast<unsigned>(csLoading);
    Loaded();
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this) return;
    if (component->owner_) component->owner_->RemoveComponent(component);
    if (FindComponent(component->name_))
        throw EComponentError(AnsiString("A component named ") + component->name_ + " already exists");
    components_.push_back(component);
    component->owner_ = this;
    // Sent once the component is in the list, so it hears of its own insertion too.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this) return;
    // Sent while the component is still in the list and has its owner; after the erase the notice
    // would not reach it.
    Notification(component, opRemove);
    Erase(components_, component);
    component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // Checking one side is enough, since links are added to and removed from both lists together.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
        component->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    Erase(freeNotifies_, component);
    Erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Each component that the notice reaches through this method drops its own link to the removed
    // one.
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // A copy: a handler may free components of this owner.
    std::vector<TComponent*> owned = components_;
    // The search compares addresses only, so an entry of the copy that an earlier handler freed is
    // skipped without being touched.
    for (TComponent* c : owned)
        if (std::find(components_.begin(), components_.end(), c) != components_.end()) c->Notification(component, operation);
}

void TComponent::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    // Static because the list receives pointers to these entries, which must outlive the call.
    static const TPropInfo table[] = {
        {"Name", tkLString, [](const TObject* o) { return static_cast<const TComponent*>(o)->Name(); },
         [](TObject* o, const AnsiString& v) { static_cast<TComponent*>(o)->SetName(v); }},
        {"Tag", tkInteger, [](const TObject* o) { return IntText(static_cast<const TComponent*>(o)->Tag); },
         [](TObject* o, const AnsiString& v) { static_cast<TComponent*>(o)->Tag = TextInt(v); }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}
