// The two jobs of sealfolio behind its exports: the image-only test and the encryption.
#pragma once

#include <string>

namespace sealfolio {

// True when the PDF at `path` has pages, every one painting an image and none showing text, and every
// page's content could be read through. Throws (qpdf exceptions) when the file cannot be opened.
bool IsImageOnlyPdf(const std::string& path);

// Encrypts `inPath` into `outPath` (atomically; they may be the same file). Passwords are UTF-8.
// Returns a SEALFOLIO_ result code. Does not throw.
int EncryptPdf(const std::string& inPath, const std::string& outPath, const std::string& openPassword,
               const std::string& permissionPassword, int keyBits, int permissions);

}  // namespace sealfolio
