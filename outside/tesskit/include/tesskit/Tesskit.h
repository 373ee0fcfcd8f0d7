// Starting Tesseract the way every outside library of the suite does: engines print nothing, their data
// comes from the engine folder when it holds it, and Tesseract runs on the calling thread only.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tesskit {

// Sends Tesseract's and Leptonica's diagnostics nowhere: a library prints nothing. Tesseract's debug file is
// one setting for the whole process, so it is set once, before the first engine loads; engines of several
// threads can then load side by side (Tesseract guards the caches they share, not that setting). NewEngine
// and KeptLayoutAnalyser call it.
void SilenceTesseract();

// A Tesseract engine for `language` (a code such as "chi_sim", or "eng+fra") with the LSTM recogniser and
// the data of `dataFolder` (empty: Tesseract's own folder). Diagnostics go nowhere. Null when the data is
// missing or cannot be loaded.
std::unique_ptr<tesseract::TessBaseAPI> NewEngine(const std::string& dataFolder, const std::string& language);

// Whether the data of `language` lies where NewEngine would load it from (`dataFolder`, empty for
// Tesseract's own folder), found without loading it: Tesseract resolves the file's path as for a load and
// stops there. A model loads in a fraction of a second and takes tens of megabytes, so a library that only
// needs to know it is there asks this.
bool HasLanguageData(const std::string& dataFolder, const std::string& language);

// The folder that holds "<language>.traineddata" for `engineFolder`: its "tessdata" subfolder, else the
// folder itself, each given with a trailing '/'; std::nullopt when neither holds the file. An empty engine
// folder gives an empty string (Tesseract's own folder). For a list of languages the first decides.
std::optional<std::string> DataFolderFor(const std::string& engineFolder, const std::string& language);

// A kept engine for `language` with data from `dataFolder` (as NewEngine), loaded at its first use and
// kept for later calls of this library until ReleaseKeptEngines or the end of the process. Null when it
// cannot be loaded.
tesseract::TessBaseAPI* KeptEngine(const std::string& dataFolder, const std::string& language);

// A kept engine for Tesseract's layout analysis alone (no language data).
tesseract::TessBaseAPI* KeptLayoutAnalyser();

// Frees every kept engine.
void ReleaseKeptEngines();

// Tesseract's orientation detection of `page` (grey or 1-bit, its resolution set) with `detector`, an
// engine of the orientation data "osd": the clockwise turn in degrees (0, 90, 180 or 270) that makes the
// page upright, or nothing when the page shows too little text to tell.
std::optional<int> UprightTurn(tesseract::TessBaseAPI& detector, PIX* page);

// A character's extent along its line, in pixels from `left` up to (not including) `right`.
struct CharacterSpan {
  int left = 0, right = 0;
};

// Tesseract's character boxes inside a word are approximate (the recogniser places a character where it
// read it, often several pixels off, sometimes on top of its neighbour or past the word's end), while its
// word boxes are exact. Sets the extents of a word's characters (`characters`, in reading order) from the
// ink of `binary` (1 bit per pixel, 1 for ink) inside the word's box (left, top, right, bottom; right and
// bottom exclusive): where the ink falls apart into as many runs of columns as the word has characters,
// each character takes its run; otherwise (touching or broken glyphs) each keeps its extent, drawn into the
// word's box.
void FitCharactersToInk(PIX* binary, int left, int top, int right, int bottom,
                        std::span<CharacterSpan> characters);

// The height of a text line's baseline, running across from (x1, y1) to (x2, y2) as Tesseract's iterator
// gives it, under the middle of a character from `left` to `right`, kept within the line's rows `top` to
// `bottom`.
int BaselineUnder(int left, int right, int x1, int y1, int x2, int y2, int top, int bottom);

// Keeps Tesseract on the calling thread (no active OpenMP parallel level), whatever the environment says.
void KeepOnThisThread();

}  // namespace tesskit
