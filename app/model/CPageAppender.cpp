/*
 * The public calls check the open flag, which only an override's Open sets, then forward to the
 * virtual Open, Append and Close hooks.
 */
#include "CPageAppender.h"

#include "win/codepage.h"

namespace vtlocr {

int CPageAppender::Begin(const std::u16string& targetPath) {
  open_ = false;
  target_ = win::Utf16ToUtf8(targetPath);
  return Open(targetPath);
}

int CPageAppender::AddPage(const std::u16string& pagePath) { return open_ ? Append(pagePath) : -1; }

int CPageAppender::End() {
  if (!open_) return -1;
  Close();
  open_ = false;
  return 0;
}

}  // namespace vtlocr
