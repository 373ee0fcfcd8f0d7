// Splitting a PDF into page files and merging numbered PDF files, with qpdf.
#pragma once

#include <string>

namespace foliosplice {

// Writes each page of `source` to `<base without .pdf><p>.pdf`, p from 1. Sets `pageCount` to the number
// of pages written, or 0 on failure, when no page file of this call remains. Returns a FOLIOSPLICE_ code.
// Never throws.
int SplitPdf(const std::string& source, const std::string& base, int& pageCount);

// Joins the pages of `<partsBase without .pdf>1.pdf` .. `<...><count>.pdf` into `target`, replacing it
// only when complete. Returns a FOLIOSPLICE_ code. Never throws.
int MergePdfs(const std::string& target, const std::string& partsBase, int count);

}  // namespace foliosplice
