// Whether this installation has the engine a command-line job needs: the OCR bridge for every job, and for
// a job that recognises text the engine of its language (the OCR SDK for the SDK's languages, Tesseract's
// language data for the others), as the offered OCR language list records them.
#pragma once

#include <string>
#include <string_view>

#include "BatchCommandLine.h"
#include "OcrLanguageList.h"

namespace vtlocr {

// True when a job writing `outputPath` only cleans the page into an image (.bmp .jpg .png .tif .tiff, any
// case) and recognises no text.
bool BatchWritesImage(std::string_view outputPath);

// The message that refuses a job whose engine is missing, or empty when the job can run. `languageWord`
// is the job's language word as given (or chosen from the system language).
std::u16string MissingEngineMessage(const BatchJobSettings& job, std::u16string_view languageWord,
                                    std::u16string_view outputPath, const OcrLanguageList& languages,
                                    bool bridgePresent);

}  // namespace vtlocr
