/*
 * Puts the program's clipboard formats on the system clipboard through Qt, on the GUI thread. A
 * packed DIB is turned into a BMP file by putting a 14-byte file header before it, then offered as
 * image/bmp bytes and, when Qt can decode them, as an image.
 */
#include "QtClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "GuiThread.h"

namespace vtlocr {
namespace {

// The top byte is widened to uint32_t first so that shifting it by 24 cannot overflow an int; the
// caller keeps `at + 3` inside the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> BmpFileFromPackedDib(const std::vector<uint8_t>& dib) {
  // Forty bytes covers every field read below: the bit count at offset 14 and the colour count at
  // offset 32.
  if (dib.size() < 40) return {};
  const uint32_t headerSize = Le32(dib, 0);
  const uint16_t bpp = static_cast<uint16_t>(dib[14] | (dib[15] << 8));
  uint32_t colours = Le32(dib, 32);
  // A zero colour count at 8 or fewer bits per pixel means a full palette: 8 bpp gives 256
  // entries, which is 1024 bytes.
  if (colours == 0 && bpp <= 8) colours = 1u << bpp;
  // The pixel offset counts the file header, the DIB header and the palette, in 64 bits so a huge
  // colour count cannot wrap; 40-byte header, 8 bpp: 14+40+1024 = 1078.
  const uint64_t offset = 14 + uint64_t{headerSize} + uint64_t{colours} * 4;
  if (headerSize < 40 || offset > dib.size() + 14) return {};
  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, static_cast<uint32_t>(dib.size() + 14));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(offset));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

bool QtClipboard::SetFormats(const std::vector<ClipboardFormat>& formats) {
  bool done = false;
  // Waits for the GUI thread; `done` stays false when there is no clipboard.
  GuiThread::Call([&] {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard == nullptr) return;
    auto* data = new QMimeData;
    for (const ClipboardFormat& format : formats) {
      const QByteArray bytes(reinterpret_cast<const char*>(format.bytes.data()),
                             static_cast<qsizetype>(format.bytes.size()));
      // Only these two names are handled; any other format is skipped.
      if (format.name == "CF_DIB") {
        const std::vector<uint8_t> bmp = BmpFileFromPackedDib(format.bytes);
        const QByteArray file(reinterpret_cast<const char*>(bmp.data()), static_cast<qsizetype>(bmp.size()));
        data->setData(QStringLiteral("image/bmp"), file);
        QImage image;
        if (image.loadFromData(file, "BMP")) data->setImageData(image);
      } else if (format.name == "CF_CXIMAGE") {
        data->setData(QString::fromLatin1(kCxImageMimeType), bytes);
      }
    }
    clipboard->setMimeData(data);  // the clipboard owns the data now
    done = true;
  });
  return done;
}

}  // namespace vtlocr
