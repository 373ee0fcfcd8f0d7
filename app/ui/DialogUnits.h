// Dialog units of the program's dialog templates in pixels, for the default 8-point dialog font (a
// horizontal unit is a quarter of the average character width, a vertical unit an eighth of its height).
#pragma once

#include <QRect>

namespace vtlocr {

inline int DluX(int units) { return units * 3 / 2; }
inline int DluY(int units) { return units * 13 / 8; }
inline QRect DluRect(int x, int y, int width, int height) {
  return QRect(DluX(x), DluY(y), DluX(width), DluY(height));
}

}  // namespace vtlocr
