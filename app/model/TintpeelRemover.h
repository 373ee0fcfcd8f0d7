// Background removal through the outside library tintpeel, for the Background Remove command.
#pragma once

#include <string>

#include "ImageCommands.h"

namespace vtlocr {

// A remover that saves the page as "~~cmykout.bmp" in `tempFolder`, loads tintpeel from `programFolder`
// (then the default path) for this one call, has TransFormatCMYK_K clean the file in place with strength
// 20 and reads the result back. It fails, and the command falls back to the kit, when the library or its
// function is missing, the call fails or the file cannot be written or read. The file is gone afterwards.
BackgroundRemover MakeTintpeelRemover(std::string programFolder, std::string tempFolder);

}  // namespace vtlocr
