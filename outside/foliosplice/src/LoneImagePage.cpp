// A Poppler output device that only watches: it walks the page's content (and its annotations) as a full
// render would, decodes the first image the page paints and gives up at anything else drawn.
#include "LoneImagePage.h"

#include <poppler/GfxState.h>
#include <poppler/GlobalParams.h>
#include <poppler/OutputDev.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>
#include <poppler/goo/GooString.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace foliosplice {
namespace {

// Where a full render places an image, in device pixels: the matrix Poppler's bitmap device derives from
// the current transformation, rounded as its rasteriser rounds image corners (down at the lower corner,
// down plus one at the upper one, so that an image exactly W pixels wide spans W + 1 pixels).
struct DevicePlacement {
  bool axisAligned = false;  // neither turned nor mirrored
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

DevicePlacement PlacementOf(const GfxState& state) {
  const double* ctm = state.getCTM();
  const std::array<double, 6> mat = {ctm[0], ctm[1], -ctm[2], -ctm[3], ctm[2] + ctm[4], ctm[3] + ctm[5]};
  DevicePlacement placement;
  placement.axisAligned = mat[0] > 0 && mat[3] > 0 && mat[1] == 0 && mat[2] == 0;
  if (!placement.axisAligned) return placement;
  // Corners far off the page (or not numbers at all) are not rounded to ints.
  const double limit = 1 << 30;
  for (const double corner : {mat[4], mat[5], mat[0] + mat[4], mat[3] + mat[5]}) {
    if (!(std::fabs(corner) <= limit)) {
      placement.axisAligned = false;
      return placement;
    }
  }
  placement.x0 = static_cast<int>(std::floor(mat[4]));
  placement.y0 = static_cast<int>(std::floor(mat[5]));
  placement.x1 = static_cast<int>(std::floor(mat[0] + mat[4])) + 1;
  placement.y1 = static_cast<int>(std::floor(mat[3] + mat[5])) + 1;
  return placement;
}

// Stretches rows of `sourceWidth` pixels to `scaledWidth` (sourceWidth or one more) by linear
// interpolation, stepping through the source as Poppler's bilinear image scaler does, and keeps the
// first `keptWidth` pixels.
class RowStretcher {
 public:
  RowStretcher(int sourceWidth, int scaledWidth, int keptWidth, int components)
      : components_(components), positions_(static_cast<size_t>(keptWidth)), fractions_(positions_.size()) {
    const double step = static_cast<double>(sourceWidth) / scaledWidth;
    double x = 0;
    for (size_t i = 0; i < positions_.size(); ++i) {
      double whole = 0;
      fractions_[i] = std::modf(x, &whole);
      positions_[i] = static_cast<size_t>(whole);
      x += step;
    }
  }

  // `source` holds sourceWidth pixels and one more: the last pixel repeated.
  void Stretch(const std::vector<uint8_t>& source, std::vector<uint8_t>& stretched) const {
    const size_t n = static_cast<size_t>(components_);
    for (size_t i = 0; i < positions_.size(); ++i) {
      const double f = fractions_[i];
      for (size_t c = 0; c < n; ++c) {
        const double left = source.at(positions_[i] * n + c);
        const double right = source.at((positions_[i] + 1) * n + c);
        stretched[i * n + c] = static_cast<uint8_t>(left * (1.0 - f) + right * f);
      }
    }
  }

 private:
  int components_;
  std::vector<size_t> positions_;
  std::vector<double> fractions_;
};

class LoneImageDevice : public OutputDev {
 public:
  LoneImageDevice(bool grey, std::optional<uint8_t> bilevelAbove, imaging::Image& out)
      : grey_(grey), bilevelAbove_(grey ? bilevelAbove : std::nullopt), out_(out) {}

  // True when the page painted exactly one image, now in `out`.
  bool Succeeded() const { return !spoiled_ && painted_; }

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return false; }
  bool interpretType3Chars() override { return false; }

  void startPage(int, GfxState* state, XRef*) override {
    if (state == nullptr) return Spoil();
    const double width = state->getPageWidth() + 0.5;
    const double height = state->getPageHeight() + 0.5;
    if (!(width >= 1 && height >= 1 && width < (1 << 30) && height < (1 << 30))) return Spoil();
    pageWidth_ = static_cast<int>(width);
    pageHeight_ = static_cast<int>(height);
  }

  // Anything painted besides the image leaves the page to the full render.
  void stroke(GfxState*) override { Spoil(); }
  void fill(GfxState*) override { Spoil(); }
  void eoFill(GfxState*) override { Spoil(); }
  void drawString(GfxState*, const GooString*) override { Spoil(); }
  void beginString(GfxState*, const GooString*) override { Spoil(); }
  void drawChar(GfxState*, double, double, double, double, double, double, CharCode, int, const Unicode*,
                int) override {
    Spoil();
  }
  void clipToStrokePath(GfxState*) override { Spoil(); }
  void drawImageMask(GfxState*, Object*, Stream*, int, int, bool, bool, bool) override { Spoil(); }
  void setSoftMaskFromImageMask(GfxState*, Object*, Stream*, int, int, bool, bool, double*) override {
    Spoil();
  }
  void drawMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int, int,
                       bool, bool) override {
    Spoil();
  }
  void drawSoftMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int, int,
                           GfxImageColorMap*, bool) override {
    Spoil();
  }
  void beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool, bool) override {
    Spoil();
  }
  void setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*) override { Spoil(); }
  // The crop box arrives as a clip; a clip that is a rectangle over the whole page changes nothing.
  void clip(GfxState* state) override { CheckClip(state); }
  void eoClip(GfxState* state) override { CheckClip(state); }

  void drawImage(GfxState* state, Object*, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool, const int* maskColors, bool) override {
    if (painted_ || spoiled_ || maskColors != nullptr || colorMap == nullptr || !colorMap->isOk() ||
        state->getFillOpacity() != 1.0 || state->getBlendMode() != gfxBlendNormal || HasTransfer(*state)) {
      return Spoil();
    }
    painted_ = true;
    const DevicePlacement at = PlacementOf(*state);
    const int scaledWidth = at.x1 - at.x0;
    const int scaledHeight = at.y1 - at.y0;
    // Pixel for pixel (or one pixel more, which the page's edge clips) over the whole page.
    if (!at.axisAligned || at.x0 != 0 || at.y0 != 0 || width < 1 || height < 1 ||
        (scaledWidth != width && scaledWidth != width + 1) ||
        (scaledHeight != height && scaledHeight != height + 1) || scaledWidth < pageWidth_ ||
        scaledHeight < pageHeight_ || pageWidth_ < 1 || pageHeight_ < 1) {
      return Spoil();
    }
    if (!Decode(str, width, height, scaledWidth, scaledHeight, *colorMap)) Spoil();
  }

 private:
  void Spoil() {
    spoiled_ = true;
    out_.Destroy();
  }

  static bool HasTransfer(GfxState& state) {
    Function** transfer = state.getTransfer();
    for (int i = 0; i < 4; ++i) {
      if (transfer[i] != nullptr) return true;
    }
    return false;
  }

  void CheckClip(GfxState* state) {
    const GfxPath* path = state->getPath();
    if (path == nullptr || path->getNumSubpaths() != 1) return Spoil();
    const GfxSubpath* sub = path->getSubpath(0);
    const int n = sub->getNumPoints();
    if (n < 4 || n > 5) return Spoil();
    std::vector<double> xs, ys;
    for (int i = 0; i < n; ++i) {
      double x = 0, y = 0;
      state->transform(sub->getX(i), sub->getY(i), &x, &y);
      xs.push_back(x);
      ys.push_back(y);
    }
    const auto [xMin, xMax] = std::minmax_element(xs.begin(), xs.end());
    const auto [yMin, yMax] = std::minmax_element(ys.begin(), ys.end());
    for (int i = 0; i < n; ++i) {
      const bool onX = xs[i] == *xMin || xs[i] == *xMax;
      const bool onY = ys[i] == *yMin || ys[i] == *yMax;
      if (!onX || !onY) return Spoil();
    }
    if (*xMin > 0 || *yMin > 0 || *xMax < pageWidth_ || *yMax < pageHeight_) Spoil();
  }

  // The colour of each of the image's pixel values, as the bitmap device's lookup table holds it, for an
  // image of one component; an empty table for three 8-bit RGB components, converted a row at a time.
  bool BuildLookup(GfxImageColorMap& colorMap, std::vector<uint8_t>& lookup) const {
    const int components = colorMap.getNumPixelComps();
    const int bits = colorMap.getBits();
    if (components == 1 && bits >= 1 && bits <= 8) {
      const int values = 1 << bits;
      for (int i = 0; i < values; ++i) {
        const auto pixel = static_cast<unsigned char>(i);
        if (grey_) {
          GfxGray g;
          colorMap.getGray(&pixel, &g);
          lookup.push_back(colToByte(g));
        } else {
          GfxRGB rgb;
          colorMap.getRGB(&pixel, &rgb);
          lookup.insert(lookup.end(), {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b)});
        }
      }
      return true;
    }
    return !grey_ && components == 3 && bits == 8 && colorMap.getColorSpace() != nullptr &&
           colorMap.getColorSpace()->getMode() == csDeviceRGB;
  }

  bool Decode(Stream* str, int width, int height, int scaledWidth, int scaledHeight,
              GfxImageColorMap& colorMap) {
    std::vector<uint8_t> lookup;
    if (str == nullptr || !BuildLookup(colorMap, lookup)) return false;
    const int components = grey_ ? 1 : 3;
    if (!out_.Create(pageWidth_, pageHeight_, bilevelAbove_ ? 1 : grey_ ? 8 : 24)) return false;
    const size_t n = static_cast<size_t>(components);
    const size_t sourceWidth = static_cast<size_t>(width);
    const size_t keptWidth = static_cast<size_t>(pageWidth_);

    ImageStream image(str, width, colorMap.getNumPixelComps(), colorMap.getBits());
    image.reset();
    std::vector<uint8_t> colours((sourceWidth + 1) * n);
    // Reads the next source row as colours, with its last pixel repeated once more.
    auto readRow = [&]() {
      unsigned char* values = image.getLine();
      if (values == nullptr) return false;
      if (lookup.empty()) {
        colorMap.getRGBLine(values, colours.data(), width);
      } else {
        for (size_t x = 0; x < sourceWidth; ++x) {
          for (size_t c = 0; c < n; ++c) colours[x * n + c] = lookup.at(values[x] * n + c);
        }
      }
      for (size_t c = 0; c < n; ++c) colours[sourceWidth * n + c] = colours[(sourceWidth - 1) * n + c];
      return true;
    };

    const RowStretcher stretcher(width, scaledWidth, pageWidth_, components);
    std::vector<uint8_t> upper(keptWidth * n), lower(keptWidth * n);
    bool ok = readRow();
    if (ok) stretcher.Stretch(colours, lower);
    // Rows are blended down the image the way Poppler's bilinear scaler steps through them: the source
    // position advances by height / scaledHeight per device row, and a new pair of source rows is taken
    // when it passes the next whole row (the last row pairs with itself).
    const double step = static_cast<double>(height) / scaledHeight;
    double position = 0;
    int current = -1;
    for (int y = 0; ok && y < pageHeight_; ++y) {
      double whole = 0;
      const double f = std::modf(position, &whole);
      position += step;
      if (static_cast<int>(whole) > current) {
        ++current;
        upper = lower;
        if (current < height - 1) {
          ok = readRow();
          if (ok) stretcher.Stretch(colours, lower);
        }
      }
      uint8_t* row = out_.Row(pageHeight_ - 1 - y);
      const size_t rowBytes = bilevelAbove_ ? (keptWidth + 7) / 8 : keptWidth * n;
      if (row == nullptr || out_.Stride() < rowBytes) ok = false;
      for (size_t x = 0; ok && x < keptWidth; ++x) {
        for (size_t c = 0; c < n; ++c) {
          const double a = upper[x * n + c];
          const double b = lower[x * n + c];
          const auto level = static_cast<uint8_t>(a * (1.0 - f) + b * f);
          if (bilevelAbove_) {
            // A white pixel is a set bit, the leftmost pixel the byte's highest bit (Create cleared them).
            if (level > *bilevelAbove_) row[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
          } else {
            // The kit keeps colour pixels blue first.
            row[x * n + (n - 1 - c)] = level;
          }
        }
      }
    }
    image.close();
    return ok;
  }

  bool grey_;
  std::optional<uint8_t> bilevelAbove_;  // a 1-bit page cut at this grey level
  imaging::Image& out_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  bool painted_ = false;
  bool spoiled_ = false;
};

}  // namespace

bool RenderLoneImagePage(const std::string& path, int pageNumber, int xDpi, int yDpi, bool grey,
                         imaging::Image& out, std::optional<uint8_t> bilevelAbove) {
  try {
    out.Destroy();
    if (!globalParams) return false;
    PDFDoc document(std::make_unique<GooString>(path));
    if (!document.isOk() || pageNumber < 1 || pageNumber > document.getNumPages()) return false;
    LoneImageDevice device(grey, bilevelAbove, out);
    document.displayPageSlice(&device, pageNumber, xDpi, yDpi, 0, false, true, false, -1, -1, -1, -1);
    if (!device.Succeeded()) {
      out.Destroy();
      return false;
    }
    out.SetXDpi(xDpi);
    out.SetYDpi(yDpi);
    return true;
  } catch (const std::exception&) {
    out.Destroy();
    return false;
  }
}

}  // namespace foliosplice
