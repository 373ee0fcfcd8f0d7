// Runs the page renderer program (foliosplice-render) in a child process: a hostile page can then neither
// keep its caller busy for long nor take it down. The child's processor time is limited
// (kRenderCpuSeconds); the caller also stops waiting after kRenderWallSeconds. The pixels come back
// through a pipe.
#pragma once

#include <string>

namespace imaging {
class Image;
}

namespace foliosplice {

inline constexpr int kRenderCpuSeconds = 4;
inline constexpr int kRenderWallSeconds = 60;

// As PageRenderer::Render, run in a child process. A child that ends without a whole answer (killed at
// its time limit, crashed) gives FOLIOSPLICE_RENDER_FAILED with `pageCount` 0.
int RenderInChildProcess(const std::string& path, int pageNumber, int& pageCount, imaging::Image& page);

// Mode 2's render: page `pageNumber` of `pdf`, rendered in a child process, saved as the bitmap
// `<base><pageNumber>.bmp` (written beside it and renamed into place). `pageNumber` becomes the page count.
int RenderPageToBitmap(const std::string& base, const std::string& pdf, int& pageNumber);

}  // namespace foliosplice
