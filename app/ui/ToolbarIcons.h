// The tool-bar button pictures: small SVG drawings of our own, one per command id, drawn on a 24 x 24 grid
// (the OCR button on 64 x 32) so they stay clear at 16, 24 and 32 pixels, each with its hot picture for
// the pointer; and the program's icon (resources/vtlocr.svg).
#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>

namespace vtlocr {

// The SVG text of the button of command `id`, or an empty string for an id without a picture.
QString ToolbarIconSvg(uint32_t id);

// The icon of command `id` rendered at 16, 24, 32 and 48 pixels (64 x 32 for the OCR button), drawn when
// first used; a null icon for an id without a picture. Its Active pictures are the hot ones, which a tool
// button shows while the pointer is on it.
QIcon ToolbarIcon(uint32_t id);

// The SVG text of the program's icon, as the build took it from resources/vtlocr.svg.
QString ProgramIconSvg();

// The program's icon rendered at 16, 24, 32, 48, 64 and 128 pixels, drawn when first used: the main
// window's icon, which the desktop shows for the window.
QIcon ProgramIcon();

}  // namespace vtlocr
