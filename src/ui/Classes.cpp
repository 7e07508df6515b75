/*
 * Implements ownership and free-notification links between components. An owner keeps its
 * components in FComponents and destroys them last-created first; a dying component first destroys
 * what it owns, then notifies every linked component so it can drop its reference, and finally
 * unlinks from its owner. The loading flag spreads down the ownership tree through BeginLoading
 * and insertion, and EndLoading clears it and calls Loaded from the top down.
 */
#include "ui/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first so Destroying() is already true for code reached from the children's destruction and
  // the notifications below.
  FDestroying = true;
  DestroyComponents();
  // Tell everyone holding a reference to us, then drop the links both ways.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // The link is removed on both sides before Notification runs, so the other component never
    // touches this one's list again and the loop always shrinks.
    other->RemoveNotifyLink(this);
    other->Notification(this, opRemove);
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Free() {
  // BeforeDestruction runs here while virtual calls still reach the most-derived class; a bare
  // delete skips it.
  if (!FBeforeDestructionDone) {
    FBeforeDestructionDone = true;
    BeforeDestruction();
  }
  delete this;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Unlink first so the child's destructor does not search for itself here.
    FComponents.pop_back();
    // Popped and the owner cleared before Free, so the child's destructor skips RemoveComponent
    // and the loop always makes progress.
    c->FOwner = nullptr;
    Notification(c, opRemove);
    c->Free();
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("Component index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->Name, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // A component inserted into a loading owner joins the load, so it receives EndLoading with the
  // rest.
  if (FLoading) AComponent->FLoading = true;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it == FComponents.end()) return;
  FComponents.erase(it);
  AComponent->FOwner = nullptr;
  Notification(AComponent, opRemove);
}

void TComponent::SetOwner(TComponent* AOwner) {
  if (AOwner == FOwner) return;
  if (FOwner) FOwner->RemoveComponent(this);
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Links are mutual and kept without duplicates, so each side is notified once whichever is
  // destroyed first.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotifyLink(AComponent);
  AComponent->RemoveNotifyLink(this);
}

void TComponent::RemoveNotifyLink(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::BeginLoading() {
  FLoading = true;
  for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  FLoading = false;
  Loaded();
  // Loaded() may create components; iterate by index over a snapshot.
  std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (c->FLoading) c->EndLoading();
}
