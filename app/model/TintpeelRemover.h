// Background removal through the outside library tintpeel, for the Background Remove command.
#pragma once

#include <string>

#include "ImageCommands.h"
#include "OutsideTools.h"

namespace vtlocr {

// A remover that saves the page as "~~cmykout.bmp" in `tempFolder`, has tintpeel (through `tools`, which
// loads it for the one call and must outlive the remover) clean the file in place with strength 20 and
// reads the result back. It fails, and the command falls back to the kit, when the library or its
// function is missing, the call fails or the file cannot be written or read. The file is gone afterwards.
BackgroundRemover MakeTintpeelRemover(OutsideTools& tools, std::string tempFolder);

}  // namespace vtlocr
