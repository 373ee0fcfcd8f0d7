/*
 * Wraps one opened SANE handle: it reads and sets the mode, source and resolution options, and
 * runs the scan on a worker thread that pushes finished pages into a bounded queue. Start launches
 * the worker, which waits on room_ until fewer than kPagesAhead pages wait, starts each page,
 * assembles it through ReadPage and PageAssembler, and calls the changed callback outside the
 * lock. The consumer reads FrontPage and calls PopPage, which wakes the worker. Cancel sets
 * cancel_, cancels SANE and joins the thread. All state shared with the worker sits under mutex_.
 */
#include "SaneSource.h"

#include <sane/saneopts.h>
#include <strings.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "SaneApi.h"

namespace scanner {
namespace {

// Pages read ahead of the program; the worker waits while this many are waiting.
constexpr size_t kPagesAhead = 2;
// sane_read answers with no data only in non-blocking mode; so many empty answers in a row end the scan.
constexpr int kMaxEmptyReads = 100000;

// Only a string-list constraint gives choices; any other constraint yields an empty list.
std::vector<std::string> StringList(const SANE_Option_Descriptor* d) {
  std::vector<std::string> list;
  if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list != nullptr)
    for (const SANE_String_Const* s = d->constraint.string_list; *s != nullptr; ++s) list.emplace_back(*s);
  return list;
}

// Fixed-point words are rounded to the nearest integer, so SANE_FIX(299.6) becomes 300.
int ToInt(SANE_Word word, SANE_Value_Type type) {
  return type == SANE_TYPE_FIXED ? static_cast<int>(std::lround(SANE_UNFIX(word))) : static_cast<int>(word);
}

SANE_Word FromInt(int value, SANE_Value_Type type) {
  return type == SANE_TYPE_FIXED ? SANE_FIX(value) : value;
}

bool Settable(const SANE_Option_Descriptor* d) {
  return SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

}  // namespace

// A GOOD status paired with a null handle is reported as SANE_STATUS_INVAL, so a null result
// always comes with a non-GOOD status.
std::unique_ptr<SaneSource> SaneSource::Open(const std::string& name, SANE_Status& status) {
  SANE_Handle handle = nullptr;
  status = Sane().open(name.c_str(), &handle);
  if (status != SANE_STATUS_GOOD || handle == nullptr) {
    if (status == SANE_STATUS_GOOD) status = SANE_STATUS_INVAL;
    return nullptr;
  }
  return std::unique_ptr<SaneSource>(new SaneSource(handle));
}

// Cancel joins the worker first, so no thread still uses the handle when it is closed.
SaneSource::~SaneSource() {
  Cancel();
  Sane().close(handle_);
}

// Option 0 holds the number of options, and the search starts at 1. Only active options match. On
// no match, -1 is returned and `descriptor` is left unchanged.
int SaneSource::FindOption(const char* name, const SANE_Option_Descriptor** descriptor) {
  SANE_Int count = 0;
  const SANE_Option_Descriptor* first = Sane().get_option_descriptor(handle_, 0);
  if (first == nullptr || first->type != SANE_TYPE_INT ||
      Sane().control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
    return -1;
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* d = Sane().get_option_descriptor(handle_, i);
    if (d != nullptr && d->name != nullptr && std::strcmp(d->name, name) == 0 &&
        SANE_OPTION_IS_ACTIVE(d->cap)) {
      *descriptor = d;
      return i;
    }
  }
  return -1;
}

ScanSettings SaneSource::ReadSettings() {
  ScanSettings s;
  const SANE_Option_Descriptor* d = nullptr;
  for (auto [name, list, value] : {std::tuple{SANE_NAME_SCAN_MODE, &s.modes, &s.mode},
                                   std::tuple{SANE_NAME_SCAN_SOURCE, &s.sources, &s.source}}) {
    const int index = FindOption(name, &d);
    if (index < 0 || d->type != SANE_TYPE_STRING || d->size <= 0) continue;
    // One extra zeroed byte keeps the text terminated even when the device fills all `size` bytes.
    std::vector<char> text(static_cast<size_t>(d->size) + 1, '\0');
    if (Sane().control_option(handle_, index, SANE_ACTION_GET_VALUE, text.data(), nullptr) !=
        SANE_STATUS_GOOD)
      continue;
    *list = StringList(d);
    *value = text.data();
  }
  const int index = FindOption(SANE_NAME_SCAN_RESOLUTION, &d);
  if (index >= 0 && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) &&
      d->size == sizeof(SANE_Word)) {
    SANE_Word value = 0;
    if (Sane().control_option(handle_, index, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD) {
      s.resolution = ToInt(value, d->type);
      if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list != nullptr) {
        // Element 0 of a SANE word list is its length, so the values are elements 1 to that
        // length.
        for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
          s.resolutionList.push_back(ToInt(d->constraint.word_list[i], d->type));
      } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range != nullptr) {
        s.resolutionMin = ToInt(d->constraint.range->min, d->type);
        s.resolutionMax = ToInt(d->constraint.range->max, d->type);
        // A quant of 0 means any value is allowed; the step is raised to 1 so callers never step
        // by zero.
        s.resolutionStep = std::max(1, ToInt(d->constraint.range->quant, d->type));
      } else {
        // Without a list or a range, the current value is offered as the only choice.
        s.resolutionMin = s.resolutionMax = s.resolution;
      }
    }
  }
  return s;
}

void SaneSource::ApplySettings(const ScanSettings& s) {
  const SANE_Option_Descriptor* d = nullptr;
  // The mode first: it may change which other options are active.
  for (auto [name, value] :
       {std::pair{SANE_NAME_SCAN_MODE, &s.mode}, std::pair{SANE_NAME_SCAN_SOURCE, &s.source}}) {
    const int index = FindOption(name, &d);
    if (index < 0 || value->empty() || d->type != SANE_TYPE_STRING || !Settable(d) || d->size <= 0) continue;
    // The buffer is at least the option's size, which SANE reads in full, and long enough for the
    // value plus its terminating zero.
    std::vector<char> text(std::max(static_cast<size_t>(d->size), value->size() + 1), '\0');
    std::memcpy(text.data(), value->data(), value->size());
    Sane().control_option(handle_, index, SANE_ACTION_SET_VALUE, text.data(), nullptr);
  }
  const int index = FindOption(SANE_NAME_SCAN_RESOLUTION, &d);
  if (index >= 0 && s.resolution > 0 && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) &&
      d->size == sizeof(SANE_Word) && Settable(d)) {
    SANE_Word value = FromInt(s.resolution, d->type);
    Sane().control_option(handle_, index, SANE_ACTION_SET_VALUE, &value, nullptr);
  }
}

// Returns 0 when the option is absent, has the wrong shape or cannot be read; Start treats a 0 y
// resolution as "use x".
double SaneSource::ResolutionValue(const char* name) {
  const SANE_Option_Descriptor* d = nullptr;
  const int index = FindOption(name, &d);
  SANE_Word value = 0;
  if (index < 0 || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word) ||
      Sane().control_option(handle_, index, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
    return 0;
  return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(value) : value;
}

// Case-insensitive substring search, so "ADF Duplex" matches on "adf".
bool IsFeederSource(const std::string& source) {
  for (const char* word : {"feeder", "adf", "duplex"})
    for (size_t i = 0; i + std::strlen(word) <= source.size(); ++i)
      if (strncasecmp(source.c_str() + i, word, std::strlen(word)) == 0) return true;
  return false;
}

void SaneSource::Start(std::function<void()> changed, int maxPages) {
  Cancel();
  // Settings and resolutions are read on the caller's thread before the worker exists, so the
  // worker never queries options.
  const bool feeder = IsFeederSource(ReadSettings().source);
  const double x = ResolutionValue(SANE_NAME_SCAN_RESOLUTION);
  const double y = ResolutionValue(SANE_NAME_SCAN_Y_RESOLUTION);
  std::lock_guard lock(mutex_);
  changed_ = std::move(changed);
  pages_.clear();
  finished_ = false;
  cancel_ = false;
  error_.clear();
  running_ = true;
  worker_ = std::thread([this, feeder, x, y, maxPages] {
    // A maxPages of 0 or less sets no page limit.
    for (int pages = 0; maxPages <= 0 || pages < maxPages; ++pages) {
      {
        std::unique_lock wait(mutex_);
        // Back-pressure: the worker blocks here while kPagesAhead pages wait, until PopPage or
        // Cancel notifies room_.
        room_.wait(wait, [this] { return cancel_ || pages_.size() < kPagesAhead; });
        if (cancel_) break;
      }
      const SANE_Status status = Sane().start(handle_);
      // An empty feeder ends the scan normally, with no error recorded.
      if (status == SANE_STATUS_NO_DOCS) break;
      std::string error;
      ScannedPage page;
      if (status != SANE_STATUS_GOOD) {
        error = std::string("the scan could not start: ") + Sane().strstatus(status);
      } else if (ReadPage(page, error)) {
        page.xResolution = x;
        page.yResolution = y > 0 ? y : x;
      }
      std::function<void()> notify;
      {
        std::lock_guard done(mutex_);
        // A page finished after Cancel is dropped rather than queued.
        if (cancel_) break;
        if (!error.empty()) {
          error_ = error;
          break;
        }
        pages_.push_back(std::move(page));
        notify = changed_;
      }
      // The callback runs without mutex_ held, so it can call FrontPage or Finished without
      // deadlocking on the non-recursive mutex.
      if (notify) notify();
      // A flatbed source yields one page per Start.
      if (!feeder) break;
    }
    // Every way out of the loop reaches this sane_cancel, which ends the device's scan.
    Sane().cancel(handle_);
    std::function<void()> notify;
    {
      std::lock_guard done(mutex_);
      finished_ = true;
      // After a cancel, no end notification is sent.
      if (!cancel_) notify = changed_;
    }
    if (notify) notify();
  });
}

bool SaneSource::ReadPage(ScannedPage& page, std::string& error) {
  PageAssembler assembler;
  std::vector<uint8_t> buffer(64 * 1024);
  for (;;) {
    SANE_Parameters parameters{};
    SANE_Status status = Sane().get_parameters(handle_, &parameters);
    if (status != SANE_STATUS_GOOD) {
      error = std::string("the scanner gave no parameters: ") + Sane().strstatus(status);
      return false;
    }
    // Each frame is checked and set up before its data is read; separate red, green and blue
    // frames arrive one after another.
    if (!assembler.BeginFrame(parameters, error)) return false;
    int empty = 0;
    for (;;) {
      SANE_Int length = 0;
      status = Sane().read(handle_, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      if (status == SANE_STATUS_EOF) break;
      if (status != SANE_STATUS_GOOD) {
        error = std::string("reading from the scanner failed: ") + Sane().strstatus(status);
        return false;
      }
      if (length <= 0) {
        std::lock_guard lock(mutex_);
        // Empty reads are counted under the lock so that a Cancel also ends this loop. The count
        // resets after each read that returns data.
        if (cancel_ || ++empty > kMaxEmptyReads) {
          error = "the scanner stopped sending data";
          return false;
        }
        continue;
      }
      empty = 0;
      // The length is capped at the buffer size in case the backend reports more than was asked
      // for.
      if (!assembler.Feed(buffer.data(), std::min(static_cast<size_t>(length), buffer.size()), error))
        return false;
    }
    assembler.EndFrame();
    // Any frame after the first needs its own sane_start.
    if (parameters.last_frame) break;
    status = Sane().start(handle_);
    if (status != SANE_STATUS_GOOD) {
      error = std::string("the next frame could not start: ") + Sane().strstatus(status);
      return false;
    }
  }
  page = assembler.Finish();
  // A page whose frames ended before one full row is reported as an error.
  if (page.height <= 0) {
    error = "the scanner sent no rows";
    return false;
  }
  return true;
}

// Does nothing unless a scan was started. Otherwise it clears the queue under the lock, wakes a
// worker waiting for room, cancels the SANE scan to unblock a read in progress, and joins the
// worker.
void SaneSource::Cancel() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    cancel_ = true;
    pages_.clear();
  }
  room_.notify_all();
  // sane_cancel ends a blocking sane_read; the worker then stops.
  Sane().cancel(handle_);
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  // The queue is cleared again because the worker may have queued a page before it saw cancel_.
  finished_ = true;
  pages_.clear();
}

const ScannedPage* SaneSource::FrontPage() {
  std::lock_guard lock(mutex_);
  return pages_.empty() ? nullptr : &pages_.front();
}

size_t SaneSource::PagesWaiting() {
  std::lock_guard lock(mutex_);
  return pages_.size();
}

void SaneSource::PopPage() {
  {
    std::lock_guard lock(mutex_);
    if (!pages_.empty()) pages_.pop_front();
  }
  room_.notify_all();
}

bool SaneSource::Finished() {
  std::lock_guard lock(mutex_);
  return finished_;
}

std::string SaneSource::Error() {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace scanner
