// The lists of the world: each owns its entries, and copying a list copies them, so that a whole
// world is a value. Entries stay where they are in memory while the list changes around them: a
// rule may hold on to one entry while others come and go.
#pragma once

#include <memory>
#include <vector>

template <class T>
class OwnedList : public std::vector<std::unique_ptr<T>> {
  using Entries = std::vector<std::unique_ptr<T>>;

 public:
  OwnedList() = default;
  OwnedList(OwnedList&&) noexcept = default;
  OwnedList& operator=(OwnedList&&) noexcept = default;
  OwnedList(const OwnedList& other) : Entries() { CopyFrom(other); }
  OwnedList& operator=(const OwnedList& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  friend bool operator==(const OwnedList& a, const OwnedList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(*a[i] == *b[i])) return false;
    return true;
  }

 private:
  void CopyFrom(const OwnedList& other) {
    Entries copy;
    copy.reserve(other.size());
    for (const auto& entry : other) copy.push_back(std::make_unique<T>(*entry));
    Entries::operator=(std::move(copy));
  }
};
