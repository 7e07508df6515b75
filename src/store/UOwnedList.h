// An ordered list of labelled, owned objects: the shape shared by the task list, the
// project store and the planner store.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

template <class T>
class TOwnedList {
 public:
  TOwnedList() = default;
  TOwnedList(const TOwnedList&) = delete;
  TOwnedList& operator=(const TOwnedList&) = delete;
  TOwnedList(TOwnedList&&) noexcept = default;
  TOwnedList& operator=(TOwnedList&&) noexcept = default;

  int Count() const { return static_cast<int>(FEntries.size()); }

  // Borrowed: the list keeps ownership. Throws std::out_of_range for a bad index.
  T* Items(int i) const { return Entry(i).Item.get(); }
  const std::string& Labels(int i) const { return Entry(i).Label; }
  void SetLabel(int i, const std::string& Label) { Entry(i).Label = Label; }

  // Takes ownership and returns the new entry's position. A null object is refused
  // (std::invalid_argument): every reader of the list may assume an object.
  int Add(const std::string& Label, std::unique_ptr<T> Item) {
    return Add(std::string(Label), std::move(Item));
  }
  int Add(std::string&& Label, std::unique_ptr<T> Item) {
    if (!Item) throw std::invalid_argument("Cannot add an empty entry to a list");
    FEntries.push_back(TEntry{std::move(Label), std::move(Item)});
    return Count() - 1;
  }

  // Destroys the object, then removes the entry.
  void Delete(int i) {
    Entry(i).Item.reset();
    FEntries.erase(FEntries.begin() + i);
  }

  // Destroys every object, then empties the list.
  void Clear() {
    for (TEntry& e : FEntries) e.Item.reset();
    FEntries.clear();
  }

  void Reserve(int n) {
    if (n > 0) FEntries.reserve(static_cast<size_t>(n));
  }

  // Moves every entry of Other to the end of this list; Other ends empty. Nothing is
  // lost when growing fails: the room is made before any entry moves.
  void AppendFrom(TOwnedList& Other) {
    if (FEntries.empty()) {
      FEntries.swap(Other.FEntries);
      return;
    }
    FEntries.reserve(FEntries.size() + Other.FEntries.size());
    for (TEntry& e : Other.FEntries) FEntries.push_back(std::move(e));
    Other.FEntries.clear();
  }

  ~TOwnedList() { Clear(); }

 private:
  struct TEntry {
    std::string Label;
    std::unique_ptr<T> Item;
  };

  TEntry& Entry(int i) { return const_cast<TEntry&>(std::as_const(*this).Entry(i)); }
  const TEntry& Entry(int i) const {
    if (i < 0 || i >= Count())
      throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    return FEntries[static_cast<size_t>(i)];
  }

  std::vector<TEntry> FEntries;
};
