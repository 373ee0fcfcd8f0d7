// The open document: one document at a time, program-wide. Its fields are reached only under its lock, by
// the GUI thread and by the workers alike; workers read the page through a DocumentSnapshot taken under the
// lock and hand their results back to the GUI thread. The ready flag is atomic: workers clear and set it as
// their commands do.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Zone.h"
#include "imaging/Image.h"

namespace vtlocr {

// Facts of the current page, recomputed whenever a page is loaded. Millimetres drop the fraction.
struct PageFacts {
  int32_t width = 0;
  int32_t height = 0;
  int32_t xdpi = 0;
  int32_t ydpi = 0;
  int32_t bpp = 0;
  int32_t widthMm = 0;
  int32_t heightMm = 0;
  friend bool operator==(const PageFacts&, const PageFacts&) = default;
};

// Facts of `image` at the resolution it carries; with `minimumDpi` above 0 a horizontal resolution below it
// makes both resolutions `minimumDpi` before the millimetres are computed (the image keeps its own).
PageFacts ComputePageFacts(const imaging::Image& image, int minimumDpi = 0);

// Undo kinds: 0 nothing to undo, 1 image operation, 2 brightness, 3 contrast, 5 edit in the page view.
// Undo negates the kind and Redo negates it back.
enum UndoKind : int32_t {
  kUndoNone = 0,
  kUndoImage = 1,
  kUndoBrightness = 2,
  kUndoContrast = 3,
  kUndoViewEdit = 5,
};

// What a worker needs of the document, copied under the lock.
struct DocumentSnapshot {
  imaging::Image page;
  std::u16string openPath;
  std::u16string fileKind;
  int32_t pageCount = 0;
  int32_t currentPage = 0;
  PageFacts facts;
  bool imageModified = false;
  std::vector<Zone> zones;
};

// The fields of the open document. They are reached only through DocumentState::Lock(), which holds the
// document's lock while they are used.
struct DocumentFields {
  // Images.
  imaging::Image page;         // the current page as shown and processed
  imaging::Image frameReader;  // reads the frames of a multi-page TIFF
  imaging::Image baseCopy;     // the page before brightness and contrast
  imaging::Image undoSnapshot;
  imaging::Image redoCopy;

  // File and pages.
  std::u16string openPath;  // empty when no document is open
  std::u16string fileKind;  // extension without the dot, at most 5 characters
  int32_t pageCount = 0;
  int32_t currentPage = 0;
  PageFacts facts;

  // Flags and values.
  bool imageModified = false;
  bool unsavedImage = false;
  bool deskewed = false;
  int32_t undoKind = kUndoNone;
  int32_t brightness = -1;
  int32_t contrast = -1;
  int32_t previousBrightness = 0;
  int32_t previousContrast = 0;
  int32_t lastRecognisedPage = 0;
  uint32_t startTick = 0;
  uint32_t lastDuration = 0;

  // The zone list of the page view, in the order of adding; workers read it in their snapshot.
  std::vector<Zone> zones;
};

class DocumentState {
 public:
  // The fields, with the document's lock held for as long as the handle lives (one statement for
  // doc.Lock()->field). The lock is recursive, so a handle may be taken while the same thread holds one.
  template <typename Fields>
  class Handle {
   public:
    Handle(std::recursive_mutex& mutex, Fields& fields) : lock_(mutex), fields_(fields) {}
    Fields* operator->() const { return &fields_; }
    Fields& operator*() const { return fields_; }

   private:
    std::lock_guard<std::recursive_mutex> lock_;
    Fields& fields_;
  };

  Handle<DocumentFields> Lock() { return Handle<DocumentFields>(mutex_, fields_); }
  Handle<const DocumentFields> Lock() const { return Handle<const DocumentFields>(mutex_, fields_); }

  // The lock itself, to keep several statements together.
  std::recursive_mutex& mutex() const { return mutex_; }

  // Copies what a worker reads, under the lock.
  DocumentSnapshot Snapshot() const;

  bool ready() const { return ready_.load(); }
  void SetReady(bool ready) { ready_.store(ready); }

  // True while the page image holds a picture.
  bool HasPage() const { return Lock()->page.IsValid(); }

 private:
  mutable std::recursive_mutex mutex_;
  DocumentFields fields_;
  std::atomic<bool> ready_{false};
};

}  // namespace vtlocr
