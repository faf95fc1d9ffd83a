#pragma once
// TObject, TPersistent and TComponent: class identity, assignment, and ownership with names
// and free notifications.
//
// Threads: components live on the UI thread (the thread that calls the editor's opcodes).
#include <functional>
#include <typeinfo>
#include <vector>

#include "ansi_string.h"
#include "exception.h"

struct TPropInfo;
using PPropInfo = const TPropInfo*;
class TObject;

// A part of an object that stores its own properties under a name (a chart's title or legend).
struct TPublishedObject {
    const char* Name;
    TObject* Object;
};

class TObject {
public:
    virtual ~TObject() = default;
    // Appends the published properties of the class, after those of its base (type_info.h).
    virtual void PublishProperties(std::vector<PPropInfo>& list) const { (void)list; }
    // Appends the published parts of the class, after those of its base (component_image.h).
    virtual void PublishObjects(std::vector<TPublishedObject>& list) const { (void)list; }
    // The class name as the VCL spells it ("TImage"); every class that can be asked overrides it.
    virtual AnsiString ClassName() const { return "TObject"; }
    // The InheritsFrom test: true when this object is a T or derives from one.
    template <typename T>
    bool InheritsFrom() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
};

class TPersistent : public TObject {
public:
    AnsiString ClassName() const override { return "TPersistent"; }
    // Copies what a class knows how to copy; the base class refuses.
    virtual void Assign(const TPersistent* source);
};

// Thrown for a component name that is not unique within its owner or not an identifier.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csWriting = 4, csDestroying = 8, csDesigning = 16 };

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    // Tells every free-notification subscriber and the owner's tree (Notification with
    // opRemove), frees the owned components, last first, and leaves the owner.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    AnsiString ClassName() const override { return "TComponent"; }

    void PublishProperties(std::vector<PPropInfo>& list) const override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    // The owned component of that name (names compare without regard to case), or null.
    TComponent* FindComponent(const AnsiString& name) const;

    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name);
    int Tag = 0;

    unsigned ComponentState() const { return state_; }
    // Forms are built in code: the builder calls BeginLoading on the components it sets up,
    // then EndLoading, which clears csLoading and calls Loaded().
    void BeginLoading() { state_ |= csLoading; }
    void EndLoading();

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Each of the two hears through Notification(…, opRemove) when the other is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    // Hears of components inserted into and removed from the owner's tree, and of freed
    // components this one subscribed to. The default passes it on to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void Loaded() {}

private:
    void Unsubscribe(TComponent* component);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    AnsiString name_;
    unsigned state_ = 0;
};

// Thrown when a drawing resource cannot be made (a bitmap too large).
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
