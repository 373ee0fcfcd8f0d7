// The page analysis commands on the document without a window: Deskew and Orientation turn the page by
// the angles that pageprobe finds; Northeast Asia Text Box (kvocr) and Latin Text Box (pageprobe) replace
// the zones by the text blocks found and show them on the zone overlay. Each hands the page over as a BMP
// file in the temp folder and deletes it afterwards. The libraries are reached through OutsideTools; a
// missing library finds nothing. The windows show the
// notices, the box and the report; the Orientation worker runs AnalyseOrientation off the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DocumentState.h"
#include "OutsideTools.h"
#include "PageViewModel.h"
#include "TimingLog.h"
#include "Zone.h"
#include "pageprobe.h"

namespace vtlocr {

// The option text of the orientation analysis: "-1" for the language code "GB", "-2" "BIG5", "-3" "JPN",
// "-4" "KOREA" (without regard to case), "-0" for any other code.
std::u16string OrientationOption(std::u16string_view languageCode);

// The zones of kvocr's `n` blocks: block i of type below 3 (text) becomes {left, top, right, bottom} as
// given, in order; a result of 0 or of 256 or more gives none.
std::vector<Zone> ZonesOfKvBlocks(int32_t n, const int32_t* left, const int32_t* right, const int32_t* top,
                                  const int32_t* bottom, const int32_t* type);

// The zones of pageprobe's text blocks (rows from the top) on a page `height` rows high: {left, height -
// top, right, height - bottom}, rows turned to count from the bottom.
std::vector<Zone> ZonesOfTextBlocks(const std::vector<VtlBlock>& blocks, int height);

// The report texts of the Opens-information window, from the UI texts of their labels.
std::u16string DeskewReportText(std::u16string_view deskew, double skew, std::u16string_view time,
                                uint32_t ms);
std::u16string OrientationReportText(std::u16string_view deskew, double skew, std::u16string_view orientation,
                                     int32_t degrees, std::u16string_view time, uint32_t ms);
std::u16string LayoutReportText(std::u16string_view label, std::u16string_view time, uint32_t ms);

// What an analysis found and how long the library took.
struct AngleReport {
  double skew = 0;
  int32_t orientation = 0;
  uint32_t durationMs = 0;
  double turned = 0;  // the angle the page was turned by (Orientation: 0 when below one degree)
};
struct LayoutReport {
  int32_t blocks = 0;  // kvocr's result, or pageprobe's text blocks
  int32_t pictures = 0;
  uint32_t durationMs = 0;
};

class PageAnalysis {
 public:
  // `tempFolder` ends in '/'. `tools` reaches pageprobe and kvocr.
  PageAnalysis(DocumentState& doc, PageViewModel& view, OutsideTools& tools, std::string tempFolder)
      : doc_(doc), view_(view), tools_(tools), tempFolder_(std::move(tempFolder)) {}

  // Deskew (GUI thread): the page and its base copy turned by the skew found, however small; undoable;
  // enables Form Remove. std::nullopt without a page.
  std::optional<AngleReport> OnDeskew();

  // Orientation's analysis (any thread; touches the document only under its lock): the page backed up for
  // Undo (undo kind 1) and its angles found; `turned` is orientation + skew when that is 1 degree or more,
  // else 0. std::nullopt without a page.
  std::optional<AngleReport> AnalyseOrientation(std::u16string_view languageCode);
  // The GUI thread's end of Orientation: the page and its base copy, and a shown overlay, turned by
  // `report.turned`; the zones emptied.
  void FinishOrientation(const AngleReport& report);

  // Northeast Asia Text Box (GUI thread): the zones of kvocr's text blocks, shown on the zone overlay;
  // undo kind 0. The caller says "There are no pages to recognize" when `blocks` is 0.
  std::optional<LayoutReport> OnFastLayoutAnalysis(int32_t languageIndex);

  // Latin Text Box (GUI thread): the zones of pageprobe's text blocks, shown on the zone overlay; the undo
  // snapshot replaced but undo kind 0; the milestones written to `timing`.
  std::optional<LayoutReport> OnOcrLayoutanalysis(CTimingLog& timing);

 private:
  // Saves the page as `name` in the temp folder; returns the path (the library gets whatever it holds).
  std::string SavePage(const std::string& name);
  void BeginUndoableTurn();
  void ShowZones(std::vector<Zone> zones);

  DocumentState& doc_;
  PageViewModel& view_;
  OutsideTools& tools_;
  std::string tempFolder_;
};

}  // namespace vtlocr
