// Form Remove: the page's form and table lines removed by the outside library imgframe.
#pragma once

#include <string>

#include "DocumentState.h"
#include "MessageBoxHost.h"
#include "OutsideTools.h"

namespace vtlocr {

// Saves the page as "in_frame.bmp" in `systemTempFolder` (with its trailing '/'), has imgframe (through
// `tools`) write it without its lines, filled with white, to "out_frame.bmp" there, and loads that into the
// page; both files are deleted. The undo snapshot, undo kind, base copy and image-modified flag stay as
// they are. When imgframe is missing or fails, or the page cannot be handed over, says "remove failed" (no
// owner, caption " ") and leaves the page. Nothing happens without a page. Returns true when the page was
// replaced.
bool RemoveFormOfPage(DocumentState& doc, OutsideTools& tools, const std::string& systemTempFolder,
                      MessageBoxHost& boxes);

}  // namespace vtlocr
