#include "ToolbarIcons.h"

#include <QBuffer>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "CommandIds.h"

namespace vtlocr {
namespace {

// Strokes are dark slate, accents blue; every shape keeps 1.5 units or more so it survives 16 pixels.
QString Svg24(const char* body) {
  return QStringLiteral(
             "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#2b3a4a' "
             "stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round'>") +
         QString::fromUtf8(body) + QStringLiteral("</svg>");
}

const char* Body(uint32_t id) {
  switch (id) {
    case kCmdScan:  // a flatbed scanner with its light bar
      return "<rect x='2.5' y='10' width='19' height='9' rx='1.5' fill='#e8eef5'/>"
             "<path d='M4 10 L8 4 H20 L20 10'/><line x1='5' y1='14.5' x2='19' y2='14.5' stroke='#2f7de1' "
             "stroke-width='2'/>";
    case kCmdOpen:  // an open folder
      return "<path d='M2.5 6.5 V18.5 H19 L21.5 10 H7 L4.5 18.5' fill='#f6d27a'/>"
             "<path d='M2.5 6.5 V5 H8.5 L10 6.5 H18 V10'/>";
    case kCmdOpenPdf:  // a page with a red PDF band
      return "<path d='M5 2.5 H14.5 L19 7 V21.5 H5 Z' fill='#ffffff'/><path d='M14.5 2.5 V7 H19'/>"
             "<rect x='3' y='12' width='14' height='6' rx='1' fill='#d93a2b' stroke='#d93a2b'/>"
             "<text x='10' y='16.8' font-family='sans-serif' font-size='5.5' font-weight='bold' fill='#fff' "
             "stroke='none' text-anchor='middle'>PDF</text>";
    case kCmdPrevPage:
      return "<path d='M15 5 L8 12 L15 19' stroke-width='2.4'/>";
    case kCmdNextPage:
      return "<path d='M9 5 L16 12 L9 19' stroke-width='2.4'/>";
    case kCmdZoomIn:
      return "<circle cx='10' cy='10' r='6.5' fill='#ffffff'/><line x1='15' y1='15' x2='21' y2='21' "
             "stroke-width='2.6'/>"
             "<line x1='7' y1='10' x2='13' y2='10'/><line x1='10' y1='7' x2='10' y2='13'/>";
    case kCmdZoomOut:
      return "<circle cx='10' cy='10' r='6.5' fill='#ffffff'/><line x1='15' y1='15' x2='21' y2='21' "
             "stroke-width='2.6'/>"
             "<line x1='7' y1='10' x2='13' y2='10'/>";
    case kCmdUndo:
      return "<path d='M9 5 L4 10 L9 15'/><path d='M4 10 H14 A6 6 0 0 1 14 22 H10' stroke-width='2'/>";
    case kCmdRedo:
      return "<path d='M15 5 L20 10 L15 15'/><path d='M20 10 H10 A6 6 0 0 0 10 22 H14' stroke-width='2'/>";
    case kCmdBrightnessButton:  // a sun
      return "<circle cx='12' cy='12' r='4' fill='#f4c430'/>"
             "<path d='M12 2.5 V5 M12 19 V21.5 M2.5 12 H5 M19 12 H21.5 M5.3 5.3 L7 7 M17 17 L18.7 18.7 "
             "M5.3 18.7 L7 17 M17 7 L18.7 5.3'/>";
    case kCmdContrastButton:  // a half-filled circle
      return "<circle cx='12' cy='12' r='8.5'/><path d='M12 3.5 A8.5 8.5 0 0 1 12 20.5 Z' fill='#2b3a4a'/>";
    case kCmdClearAllImages:  // a picture crossed out
      return "<rect x='3' y='4' width='18' height='15' rx='1' fill='#e8eef5'/><path d='M5 17 L10 11 L14 15 "
             "L16 13 L19 17'/>"
             "<path d='M15 2 L23 10 M23 2 L15 10' stroke='#d93a2b' stroke-width='2.2'/>";
    case kCmdMove:  // four arrows
      return "<path d='M12 2.5 V21.5 M2.5 12 H21.5'/><path d='M9 5.5 L12 2.5 L15 5.5 M9 18.5 L12 21.5 L15 "
             "18.5 "
             "M5.5 9 L2.5 12 L5.5 15 M18.5 9 L21.5 12 L18.5 15'/>";
    case kCmdZoomAll:  // corners pointing outward
      return "<rect x='6.5' y='6.5' width='11' height='11' fill='#e8eef5'/>"
             "<path d='M3 8 V3 H8 M16 3 H21 V8 M21 16 V21 H16 M8 21 H3 V16' stroke-width='2'/>";
    case kCmdRotateRight:
      return "<path d='M19 12 A7 7 0 1 1 15 5.7' stroke-width='2'/><path d='M14 2.5 L16 6 L12.5 8' "
             "stroke-width='2'/>";
    case kCmdRotateLeft:
      return "<path d='M5 12 A7 7 0 1 0 9 5.7' stroke-width='2'/><path d='M10 2.5 L8 6 L11.5 8' "
             "stroke-width='2'/>";
    case kCmdRedDrop:
      return "<path d='M12 3 C8 9 6 11.5 6 15 A6 6 0 0 0 18 15 C18 11.5 16 9 12 3 Z' fill='#e0392b'/>";
    case kCmdGreenDrop:
      return "<path d='M12 3 C8 9 6 11.5 6 15 A6 6 0 0 0 18 15 C18 11.5 16 9 12 3 Z' fill='#2fa84f'/>";
    case kCmdBlueDrop:
      return "<path d='M12 3 C8 9 6 11.5 6 15 A6 6 0 0 0 18 15 C18 11.5 16 9 12 3 Z' fill='#2f6fe1'/>";
    case kCmdBackgroundRemove:  // a page whose grey background is wiped
      return "<rect x='3' y='3' width='18' height='18' rx='1' fill='#b8c2cc'/><path d='M3 21 L21 3 V21 Z' "
             "fill='#ffffff'/>"
             "<line x1='7' y1='12' x2='12' y2='12'/><line x1='12' y1='16' x2='18' y2='16'/>";
    case kCmdThreshold:  // black and white halves
      return "<rect x='3' y='3' width='18' height='18' rx='1' fill='#ffffff'/><path d='M3 3 H12 V21 H3 Z' "
             "fill='#2b3a4a'/>";
    case kCmdFormRemove:  // a table grid with an eraser stroke
      return "<rect x='3' y='4' width='18' height='16' fill='#ffffff'/><path d='M3 9.5 H21 M3 15 H21 M9 4 "
             "V20 M15 4 V20'/>"
             "<path d='M12 21 L22 11' stroke='#d93a2b' stroke-width='2.4'/>";
    case kCmdDeskew:  // a tilted page set straight
      return "<rect x='6' y='4' width='12' height='16' fill='#ffffff'/>"
             "<path d='M4.5 7 L15 3.5 L19.5 17 L9 20.5 Z' stroke='#2f7de1' stroke-dasharray='2 1.5'/>";
    case kCmdOrientation:  // the letter A with a turning arrow
      return "<path d='M5 19 L9.5 6 L14 19 M6.7 14.5 H12.3' stroke-width='2'/>"
             "<path d='M16 5 A5 5 0 0 1 20 12' stroke='#2f7de1'/><path d='M20.8 8.8 L20 12 L17 10.8' "
             "stroke='#2f7de1'/>";
    case kCmdNeAsiaTextBox:  // vertical text lines in a box
      return "<rect x='3' y='3' width='18' height='18' rx='1' stroke='#2f7de1'/>"
             "<path d='M8 6 V18 M12 6 V18 M16 6 V14' stroke-width='2'/>";
    case kCmdLatinTextBox:  // horizontal text lines in a box
      return "<rect x='3' y='3' width='18' height='18' rx='1' stroke='#2f7de1'/>"
             "<path d='M6 8 H18 M6 12 H18 M6 16 H14' stroke-width='2'/>";
    case kCmdAddTextBox:  // a dashed selection with a plus
      return "<rect x='3' y='5' width='14' height='12' stroke='#2f7de1' stroke-dasharray='2.5 1.5'/>"
             "<path d='M19 15 V22 M15.5 18.5 H22.5' stroke-width='2'/>";
    case kCmdNoHandler32911:  // an information mark
      return "<circle cx='12' cy='12' r='9'/><line x1='12' y1='11' x2='12' y2='17' stroke-width='2.2'/>"
             "<circle cx='12' cy='7.5' r='0.6' fill='#2b3a4a' stroke-width='1.6'/>";
    case kCmdClearAllText:  // text lines crossed out
      return "<path d='M4 6 H16 M4 10 H16 M4 14 H12'/><path d='M14 14 L21 21 M21 14 L14 21' stroke='#d93a2b' "
             "stroke-width='2.2'/>";
    case kCmdCopyAllText:  // two pages
      return "<rect x='8' y='7' width='12' height='14' rx='1' fill='#ffffff'/><path d='M5 17 V3 H15'/>"
             "<path d='M11 11 H17 M11 14.5 H17 M11 18 H15'/>";
    case kCmdExportText:
    case kCmdExportRtf:
    case kCmdExportPdf:
    case kCmdExportXls:
      return nullptr;  // drawn with their label below
    default:
      return nullptr;
  }
}

// An export button: a page with a coloured band and the format's three letters.
QString ExportSvg(const char* label, const char* colour) {
  return Svg24(
      QStringLiteral("<path d='M5 2.5 H14.5 L19 7 V21.5 H5 Z' fill='#ffffff'/><path d='M14.5 2.5 V7 H19'/>"
                     "<rect x='2.5' y='12' width='16' height='7' rx='1' fill='%1' stroke='%1'/>"
                     "<text x='10.5' y='17.6' font-family='sans-serif' font-size='6' font-weight='bold' "
                     "fill='#fff' stroke='none' text-anchor='middle'>%2</text>")
          .arg(QString::fromLatin1(colour), QString::fromLatin1(label))
          .toUtf8()
          .constData());
}

}  // namespace

QString ToolbarIconSvg(uint32_t id) {
  switch (id) {
    case kCmdOcr:
      return QStringLiteral(
          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 32'>"
          "<rect x='2' y='3' width='60' height='26' rx='5' fill='#2f7de1'/>"
          "<text x='32' y='23' font-family='sans-serif' font-size='17' font-weight='bold' fill='#ffffff' "
          "text-anchor='middle'>OCR</text></svg>");
    case kCmdExportText:
      return ExportSvg("TXT", "#5b6b7b");
    case kCmdExportRtf:
      return ExportSvg("RTF", "#2f6fe1");
    case kCmdExportPdf:
      return ExportSvg("PDF", "#d93a2b");
    case kCmdExportXls:
      return ExportSvg("XLS", "#2fa84f");
    default: {
      const char* body = Body(id);
      return body != nullptr ? Svg24(body) : QString();
    }
  }
}

namespace {

// `svg` drawn at `size` through Qt's SVG image plugin, loaded with the first icon drawn, so that a start
// that draws none (a command-line job) does not load the SVG library at all. Null when it cannot be drawn.
QImage RenderedImage(const QByteArray& svg, const QSize& size) {
  QBuffer buffer;
  buffer.setData(svg);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, "svg");
  reader.setScaledSize(size);
  return reader.read();
}

// The hot picture of a button, shown under the pointer: its dark strokes turn blue and its blue parts
// lighter, so that the button the pointer is on stands out from its neighbours.
QString HotSvg(QString svg) {
  return svg.replace(QStringLiteral("#2b3a4a"), QStringLiteral("#1565c0"))
      .replace(QStringLiteral("#2f7de1"), QStringLiteral("#5a9bf0"));
}

// `svg` drawn at each of `sides` pixels high (twice as wide when `wide`), as the pixmaps of `mode`. False
// when it cannot be drawn.
bool AddRendered(QIcon& icon, const QString& svg, bool wide, std::initializer_list<int> sides,
                 QIcon::Mode mode, qreal opacity = 1.0) {
  const QByteArray bytes = svg.toUtf8();
  for (int side : sides) {
    const QImage image = RenderedImage(bytes, QSize(wide ? side * 2 : side, side));
    if (image.isNull()) return false;
    QPixmap pixmap(image.size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, image);
    painter.end();
    icon.addPixmap(pixmap, mode);
  }
  return true;
}

// The rendered button of `svg` at every size and mode (the work ToolbarIcon puts off until the icon is
// used): the picture, its hot picture, and for a disabled button the picture drawn faint (the automatic
// grey of dark line drawings looks the same as enabled).
QIcon RenderedButton(const QString& svg, bool wide) {
  const auto kSides = {16, 24, 32, 48};
  QIcon icon;
  if (!AddRendered(icon, svg, wide, kSides, QIcon::Normal) ||
      !AddRendered(icon, HotSvg(svg), wide, kSides, QIcon::Active) ||
      !AddRendered(icon, svg, wide, kSides, QIcon::Disabled, 0.3))
    return QIcon();
  return icon;
}

// Renders the icon the first time anything asks for it, then hands every request to it: a window that is
// never shown (a command-line job) draws none of its pictures, and a shown one draws what it did before.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> render) : render_(std::move(render)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // `size` is in device pixels: the rendered icon is asked at a ratio of 1, which hands it on unchanged.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("vtlocr-deferred-svg"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  DeferredIconEngine(const DeferredIconEngine&) = default;

  const QIcon& Icon() {
    if (!rendered_) rendered_ = render_();
    return *rendered_;
  }

  std::function<QIcon()> render_;
  std::optional<QIcon> rendered_;
};

}  // namespace

QIcon ToolbarIcon(uint32_t id) {
  QString svg = ToolbarIconSvg(id);
  if (svg.isEmpty()) return QIcon();
  const bool wide = id == kCmdOcr;
  return QIcon(new DeferredIconEngine([svg = std::move(svg), wide] { return RenderedButton(svg, wide); }));
}

QIcon ProgramIcon() {
  return QIcon(new DeferredIconEngine([] {
    QIcon icon;
    if (!AddRendered(icon, ProgramIconSvg(), false, {16, 24, 32, 48, 64, 128}, QIcon::Normal)) return QIcon();
    return icon;
  }));
}

}  // namespace vtlocr
