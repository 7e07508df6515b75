// Components: ownership, names, free notification and the loading state (portable).
// Also pulls in the string list and streams, which most units need together.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/SysUtils.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation { opInsert, opRemove };

// A component is owned by its Owner and destroyed with it (owned components are
// destroyed last-created first). Non-owned references between components are kept
// valid through FreeNotification: the referrer's Notification(x, opRemove) runs
// before x goes away, and it clears its reference there.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Borrowed; throws EListError when Index is out of range.
  TComponent* Components(int Index) const;
  // First owned component whose Name matches, ignoring letter case; nullptr if none.
  TComponent* FindComponent(const std::string& AName) const;

  // AComponent will call this->Notification(AComponent, opRemove) when destroyed
  // (and vice versa: the link is mutual, so either side may go first).
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  bool Loading() const { return FLoading; }
  // Marks this component and the components it owns as loading.
  void BeginLoading();
  // Clears the loading state and calls Loaded() on this component, then on the
  // owned components in creation order.
  void EndLoading();

  bool Destroying() const { return FDestroying; }
  // Runs BeforeDestruction (once), then deletes the component. Owners destroy
  // their components this way; prefer it to a bare delete for forms, so their
  // OnDestroy runs while the whole object still exists.
  void Free();
  // Runs first when the component is destroyed through Free() or by its owner,
  // while the most-derived object is still whole. Overrides must call the base.
  virtual void BeforeDestruction() { FDestroying = true; }

  // Moves the component to another owner (or to none).
  void SetOwner(TComponent* AOwner);

 protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void Loaded() {}
  // Destroys the owned components now (last first); safe to call again.
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void RemoveNotifyLink(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  bool FLoading = false;
  bool FDestroying = false;
  bool FBeforeDestructionDone = false;
};

#include "ui/StringList.h"
#include "ui/Streams.h"
