// NamedObjectList: appending and exact look-up.
#include "NamedObjectList.h"

NamedObjectList::NamedObjectList(int reserve) {
  // A zero or negative reserve reserves nothing.
  entries_.reserve(reserve > 0 ? static_cast<std::size_t>(reserve) : 0);
}

bool NamedObjectList::Add(const char* name, void* object) {
  if (name == nullptr || name[0] == '\0') return false;
  // A duplicate name is appended too, but Find returns the earliest entry, so a later one is never
  // reached.
  entries_.push_back(Entry{name, object});
  return true;
}

void* NamedObjectList::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const Entry& entry : entries_) {
    if (entry.name == name) return entry.object;
  }
  return nullptr;
}
