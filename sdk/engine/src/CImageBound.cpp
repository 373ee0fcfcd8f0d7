// The page root.
#include "CImageBound.h"

#include <new>

#include "CColumn.h"
#include "CTable.h"

namespace kvsdk {

// A refused rect leaves everything unchanged; otherwise the children are clipped to the new
// bounds.
int CImageBound::SetBoundsWithin(const CRect& rect, const CRect& limit) {
  if (!limit.ContainsRect(rect)) return 0;
  AssignRect(rect);
  ClipChildren();
  return 1;
}

std::unique_ptr<CRectRoot> CImageBound::CreateChild(const CRect& rect, int32_t kind) {
  // Text kinds are tested first, then picture, then table; allocation failure gives null, as an
  // unknown kind does.
  if (IsTextKind(kind)) return std::unique_ptr<CRectRoot>(new (std::nothrow) CColumn(rect, kind));
  if (kind & kKindPicture) return std::unique_ptr<CRectRoot>(new (std::nothrow) CGraph(rect));
  if (kind & kKindTable) return std::unique_ptr<CRectRoot>(new (std::nothrow) CTable(rect));
  return nullptr;
}

}  // namespace kvsdk
