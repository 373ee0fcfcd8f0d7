/*
 * Runs the page analysis commands on the shared document. Each one saves the current page as a BMP
 * in the temp folder, hands that file to pageprobe or kvocr, times the library call with the log
 * ticks, stores that time as the document's last duration and deletes the file. Deskew and
 * Orientation back the page up for Undo and then turn it and its base copy by the angles found.
 * The two text box commands replace the document's zones with the blocks found and redraw the zone
 * overlay. Every pageprobe session runs under one process-wide mutex, separate from the document's
 * recursive mutex. Orientation is split: AnalyseOrientation may run on a worker, and
 * FinishOrientation applies its result on the GUI thread.
 */
#include "PageAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "LogSystem.h"
#include "win/codepage.h"
#include "win/numbers.h"

namespace vtlocr {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// kvocr's arrays hold this many blocks; a result of as many or more adds no zone.
constexpr int32_t kKvCapacity = 256;

// pageprobe keeps one analysis per process: Deskew, the text boxes and the Orientation worker take
// turns with it.
std::mutex& ProbeLock() {
  // A function-local static, so the mutex is built on first use and shared by every caller in the
  // process.
  static std::mutex lock;
  return lock;
}

// pageprobe's calls for one analysis, taken from `tools`; every call does nothing when the library or any
// of its functions is missing.
class Pageprobe {
 public:
  // Holds whatever tools.Pageprobe() gives; when that is empty, every method below does nothing or
  // returns no blocks.
  explicit Pageprobe(OutsideTools& tools) : calls_(tools.Pageprobe()) {}

  void Init(const char16_t* option) {
    if (calls_) calls_->init(option);
  }
  void Load(const std::string& path) {
    // The UTF-8 path is converted to UTF-16 for the library, and the format is named as bmp
    // because SavePage writes BMP files.
    if (calls_) calls_->load(win::Utf8ToUtf16(path).c_str(), u"bmp");
  }
  // skew and orientation are out-parameters, so without the library they keep the values the
  // caller put in; that is how MeasureAngles returns orientationIn unchanged.
  void GetSkew(double& skew, int32_t& orientation) {
    if (calls_) calls_->skew(&skew, &orientation);
  }
  void Layout() {
    if (calls_) calls_->layout();
  }
  std::vector<VtlBlock> TextBlocks() {
    return calls_ ? Blocks(calls_->textSize(), calls_->text) : std::vector<VtlBlock>();
  }
  std::vector<VtlBlock> PictureBlocks() {
    return calls_ ? Blocks(calls_->imageSize(), calls_->image) : std::vector<VtlBlock>();
  }
  void Clear() {
    if (calls_) calls_->clear();
  }

 private:
  // get is called as get(buffer, capacity) and returns how many blocks it copied; the buffer is
  // sized from the count the library reported beforehand.
  template <typename Get>
  static std::vector<VtlBlock> Blocks(int32_t n, Get get) {
    // A negative reported count gives an empty buffer rather than a huge size_t.
    std::vector<VtlBlock> blocks(static_cast<size_t>(std::max(n, 0)));
    const int32_t copied = get(blocks.data(), static_cast<int32_t>(blocks.size()));
    // The result is cut to the number actually copied, clamped to 0..capacity. For example, 5
    // reported and 3 copied leaves 3 blocks, -1 copied leaves none, and 7 copied into a 5-slot
    // buffer stays 5.
    blocks.resize(static_cast<size_t>(std::clamp(copied, 0, static_cast<int32_t>(blocks.size()))));
    return blocks;
  }

  std::optional<OutsideTools::PageprobeCalls> calls_;
};

void RemoveFile(const std::string& path) {
  // Removal errors go into this code and are dropped, so a missing or undeletable temp file does
  // not throw.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// The skew (and orientation) of the page file `path`, and the time the question took.
AngleReport MeasureAngles(OutsideTools& tools, const std::string& path, const char16_t* option,
                          int32_t orientationIn) {
  AngleReport report;
  report.orientation = orientationIn;
  // Held for the whole session from Init to Clear, so no other pageprobe user can interleave its
  // calls with this one.
  const std::lock_guard<std::mutex> probe(ProbeLock());
  Pageprobe pageprobe(tools);
  pageprobe.Init(option);
  pageprobe.Load(path);
  // Only the skew call is timed; initialising and loading the file are not counted in durationMs.
  const uint32_t start = LogCurrentTicks();
  pageprobe.GetSkew(report.skew, report.orientation);
  // Unsigned subtraction, so the difference stays right if the tick counter wraps between the two
  // readings.
  report.durationMs = LogCurrentTicks() - start;
  pageprobe.Clear();
  return report;
}

// Turns the page, and the base copy when it holds a picture, by `angle` degrees (the kit's free
// rotation).
void TurnPageAndBase(DocumentFields& fields, double angle) {
  // The angle is narrowed to float for the imaging kit's Rotate.
  fields.page.Rotate(static_cast<float>(angle));
  if (fields.baseCopy.IsValid()) fields.baseCopy.Rotate(static_cast<float>(angle));
}

std::u16string Utf16(const char* text) { return win::Utf8ToUtf16(text); }

}  // namespace

// The option is '-' followed by one plus the table index: "jpn" matches index 2 and gives "-3".
std::u16string OrientationOption(std::u16string_view languageCode) {
  static constexpr std::u16string_view kCodes[] = {u"GB", u"BIG5", u"JPN", u"KOREA"};
  for (size_t i = 0; i < std::size(kCodes); ++i) {
    if (win::EqualsIgnoreAsciiCase(languageCode, kCodes[i]))
      return std::u16string{u'-', static_cast<char16_t>(u'1' + i)};
  }
  return u"-0";
}

std::vector<Zone> ZonesOfKvBlocks(int32_t n, const int32_t* left, const int32_t* right, const int32_t* top,
                                  const int32_t* bottom, const int32_t* type) {
  std::vector<Zone> zones;
  // A count of kKvCapacity or more is more than the arrays can hold, so nothing is read from them;
  // a count of 0 or less gives no zones either.
  if (n <= 0 || n >= kKvCapacity) return zones;
  // Only blocks whose type is below 3 become zones and the others are skipped, so the zone count
  // can be smaller than n.
  for (int32_t i = 0; i < n; ++i)
    if (type[i] < 3) zones.push_back(Zone{left[i], top[i], right[i], bottom[i]});
  return zones;
}

std::vector<Zone> ZonesOfTextBlocks(const std::vector<VtlBlock>& blocks, int height) {
  std::vector<Zone> zones;
  // Flips pageprobe's rows to the document's bottom-up rows: on a 1000-row page, a block with top
  // 100 and bottom 300 becomes top 900 and bottom 700.
  for (const VtlBlock& b : blocks) zones.push_back(Zone{b.left, height - b.top, b.right, height - b.bottom});
  return zones;
}

std::u16string DeskewReportText(std::u16string_view deskew, double skew, std::u16string_view time,
                                uint32_t ms) {
  char skewText[64], msText[32];
  // The numbers are formatted as narrow text and converted to UTF-16 before they join the caller's
  // labels.
  win::FormatNumbers(skewText, sizeof skewText, ": %f \r\n", skew);
  std::snprintf(msText, sizeof msText, ":%ums ", ms);
  return std::u16string(deskew) + Utf16(skewText) + std::u16string(time) + Utf16(msText);
}

std::u16string OrientationReportText(std::u16string_view deskew, double skew, std::u16string_view orientation,
                                     int32_t degrees, std::u16string_view time, uint32_t ms) {
  char skewText[64], degreesText[32], msText[32];
  win::FormatNumbers(skewText, sizeof skewText, ": %f  \r\n", skew);
  std::snprintf(degreesText, sizeof degreesText, ": %d \r\n", degrees);
  std::snprintf(msText, sizeof msText, ":%ums", ms);
  return std::u16string(deskew) + Utf16(skewText) + std::u16string(orientation) + Utf16(degreesText) +
         std::u16string(time) + Utf16(msText);
}

std::u16string LayoutReportText(std::u16string_view label, std::u16string_view time, uint32_t ms) {
  char msText[32];
  std::snprintf(msText, sizeof msText, ":%ums", ms);
  return std::u16string(label) + u"  \r\n" + std::u16string(time) + Utf16(msText);
}

std::string PageAnalysis::SavePage(const std::string& name) {
  // The name is appended directly, which is why tempFolder_ must end in a separator.
  const std::string path = tempFolder_ + name;
  // The library later reads this file and not the in-memory page, so the file must be written
  // before any library call.
  doc_.Lock()->page.Save(path, imaging::ImageFormat::Bmp);
  return path;
}

// Records the current page as the image undo snapshot before any turn, so Undo restores the page
// as it was before the analysis.
void PageAnalysis::BeginUndoableTurn() {
  doc_.Lock()->imageModified = true;
  doc_.Lock()->undoKind = kUndoImage;
  doc_.Lock()->undoSnapshot = doc_.Lock()->page;
}

void PageAnalysis::ShowZones(std::vector<Zone> zones) {
  doc_.Lock()->zones = std::move(zones);
  // The overlay is rebuilt from the page with these zones drawn in blue and made active.
  view_.ShowZoneOverlay();
}

std::optional<AngleReport> PageAnalysis::OnDeskew() {
  // The document mutex is held through the whole command, including the pageprobe session, so the
  // page cannot change between saving it and turning it.
  Lock lock(doc_.mutex());
  if (!doc_.HasPage()) return std::nullopt;
  // The overlay is switched off and marked stale, so the next add-text-box press rebuilds it from
  // the turned page.
  view_.SetOverlayActive(false);
  view_.SetOverlayStale(true);
  BeginUndoableTurn();
  const std::string path = SavePage("~~dkew.bmp");
  // No language option and an orientation of -1 go in; only report.skew is used to turn the page.
  AngleReport report = MeasureAngles(tools_, path, nullptr, -1);
  doc_.Lock()->lastDuration = report.durationMs;
  // No smallest angle: the page is turned by whatever was found.
  TurnPageAndBase(*doc_.Lock(), report.skew);
  // turned equals the skew here, including a skew of 0.
  report.turned = report.skew;
  // Set whenever Deskew ran on a page, whatever skew was found.
  doc_.Lock()->deskewed = true;
  RemoveFile(path);
  doc_.Lock()->unsavedImage = true;
  return report;
}

std::optional<AngleReport> PageAnalysis::AnalyseOrientation(std::u16string_view languageCode) {
  // path outlives the locked block so the analysis can use it after the lock is released.
  std::string path;
  {
    Lock lock(doc_.mutex());
    if (!doc_.HasPage()) return std::nullopt;
    BeginUndoableTurn();
    path = SavePage("~~ori.bmp");
  }
  // The analysis runs without the document's lock: the page view stays live meanwhile.
  const std::u16string option = OrientationOption(languageCode);
  // An orientation of 0 goes in, so a missing library gives orientation 0 and skew 0, and no turn.
  AngleReport report = MeasureAngles(tools_, path, option.c_str(), 0);
  doc_.Lock()->lastDuration = report.durationMs;
  // Orientation and skew are turned as one angle. For example, orientation 90 and skew -0.4 give
  // 89.6, while orientation 0 and skew 0.7 give 0.7, which is under one degree, so turned stays 0.
  const double angle = report.orientation + report.skew;
  if (std::fabs(angle) >= 1.0) report.turned = angle;
  // The page is not turned here; FinishOrientation does that on the GUI thread.
  RemoveFile(path);
  return report;
}

void PageAnalysis::FinishOrientation(const AngleReport& report) {
  {
    Lock lock(doc_.mutex());
    // The page may have been closed while the worker ran, so HasPage is checked again before
    // turning.
    if (report.turned != 0 && doc_.HasPage()) TurnPageAndBase(*doc_.Lock(), report.turned);
    doc_.Lock()->zones.clear();
  }
  view_.SetOverlayStale(true);
  // Overlays are turned in place rather than redrawn; TurnOverlays does nothing when no overlay is
  // active.
  if (report.turned != 0) view_.TurnOverlays(static_cast<float>(report.turned));
}

std::optional<LayoutReport> PageAnalysis::OnFastLayoutAnalysis(int32_t languageIndex) {
  Lock lock(doc_.mutex());
  if (!doc_.HasPage()) return std::nullopt;
  // The old zones are dropped first, so a call that finds nothing leaves the page without zones.
  doc_.Lock()->zones.clear();
  // Output arrays sized to the capacity that is passed to kvocr.
  std::vector<int32_t> left(kKvCapacity), right(kKvCapacity), top(kKvCapacity), bottom(kKvCapacity),
      type(kKvCapacity);
  const std::string path = SavePage("layout_analysis.bmp");
  LayoutReport report;
  const uint32_t start = LogCurrentTicks();
  // An empty result from KvLayoutInfo counts as 0 blocks.
  report.blocks = tools_
                      .KvLayoutInfo(left.data(), right.data(), top.data(), bottom.data(), type.data(),
                                    kKvCapacity, languageIndex, win::Utf8ToUtf16(path))
                      .value_or(0);
  report.durationMs = LogCurrentTicks() - start;
  doc_.Lock()->lastDuration = report.durationMs;
  // The overlay is redrawn even when the count was out of range; it then shows no zones.
  ShowZones(
      ZonesOfKvBlocks(report.blocks, left.data(), right.data(), top.data(), bottom.data(), type.data()));
  RemoveFile(path);
  // kvsdk names its result file with the extension in capitals; either spelling is this page's.
  RemoveFile(tempFolder_ + "layout_analysis.pst");
  RemoveFile(tempFolder_ + "layout_analysis.PST");
  // Undo kind none: this command leaves the page unchanged and its zones are not undoable.
  doc_.Lock()->undoKind = kUndoNone;
  return report;
}

std::optional<LayoutReport> PageAnalysis::OnOcrLayoutanalysis(CTimingLog& timing) {
  Lock lock(doc_.mutex());
  if (!doc_.HasPage()) return std::nullopt;
  view_.SetOverlayActive(false);
  view_.SetOverlayStale(true);
  // The page is snapshotted and marked modified as for a turn, but undoKind is set to none at the
  // end.
  doc_.Lock()->imageModified = true;
  doc_.Lock()->undoSnapshot = doc_.Lock()->page;
  // Three timing milestones are written: at the start, with the block counts after the session,
  // and after the zones are drawn.
  timing.Write(timing::LayoutBegin());
  const std::string path = SavePage("~~layout.bmp");
  LayoutReport report;
  std::vector<VtlBlock> text;
  const uint32_t start = LogCurrentTicks();
  {
    const std::lock_guard<std::mutex> probe(ProbeLock());
    Pageprobe pageprobe(tools_);
    pageprobe.Init(nullptr);
    pageprobe.Load(path);
    pageprobe.Layout();
    text = pageprobe.TextBlocks();
    // Only the number of picture blocks is kept.
    report.pictures = static_cast<int32_t>(pageprobe.PictureBlocks().size());
    pageprobe.Clear();
  }
  report.durationMs = LogCurrentTicks() - start;
  report.blocks = static_cast<int32_t>(text.size());
  doc_.Lock()->lastDuration = report.durationMs;
  RemoveFile(path);
  timing.Write(timing::LayoutEnded(report.blocks, report.pictures));
  // The page height is used to flip pageprobe's top-down rows.
  ShowZones(ZonesOfTextBlocks(text, doc_.Lock()->page.Height()));
  timing.Write(timing::DrawLayoutEnded());
  doc_.Lock()->undoKind = kUndoNone;
  return report;
}

}  // namespace vtlocr
