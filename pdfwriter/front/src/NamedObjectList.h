// NamedObjectList: a growable list of entries {an owned copy of a name, a borrowed pointer}, searched by
// exact name. The font cache keeps its fonts and definitions in three of them.
#pragma once

#include <string>
#include <vector>

class NamedObjectList {
 public:
  // An empty list with room for reserve entries.
  explicit NamedObjectList(int reserve);

  // Appends an entry without looking for one of the same name. A null or empty name is refused: false.
  bool Add(const char* name, void* object);
  // The object of the first entry whose name equals name byte for byte, or null (also for a null name).
  void* Find(const char* name) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::string name;
    void* object;
  };
  std::vector<Entry> entries_;
};
