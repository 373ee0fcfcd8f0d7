// Text columns.
#include "CColumn.h"

namespace kvsdk {

void CColumn::ReleaseContent() {
  regionValue_ = 0;
  selected_ = -1;
}

}  // namespace kvsdk
