// Nearest-template classification: the distance of a glyph to a class is the smallest scaled Euclidean
// distance between its components and one of the class's templates.
#pragma once

#include <span>
#include <vector>

#include "recog60j/ClassData.h"
#include "recog60j/Features.h"

namespace recog60j {

// The classes SYMB_RECG chooses from: the symbols and their vertical forms, the ASCII symbols, and the
// strokes and bars that flat or narrow boxes are mistaken for (一, 1, I, l).
bool IsSymbolClass(int code);

struct Candidate {
  int code;
  int distance;
};

class Classifier {
 public:
  explicit Classifier(ClassData data);

  // The distance to every class (kMaxDistance for a class without a template).
  std::vector<int> ClassDistances(const Components& values) const;

  // The distance to one class; kMaxDistance for a class without a template or outside 0 ... 6797.
  int Distance(const Components& values, int code) const;

  // Up to `room` nearest classes, nearest first (ties by class), restricted to the symbol classes when
  // `symbolsOnly`.
  std::vector<Candidate> Nearest(const Components& values, size_t room, bool symbolsOnly) const;

  const ClassData& Data() const { return data_; }

 private:
  int Scaled(long squared) const;
  long RawDistance(const Components& values, size_t templateIndex) const;

  ClassData data_;
};

}  // namespace recog60j
