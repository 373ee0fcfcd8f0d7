// PdfObject: the indirect-object wrapper and the escaping byte writers.
#include "pdflib/PdfObject.h"

#include <string>

#include "pdflib/PdfOutputStream.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// The bytes that names and literal strings write unchanged.
bool IsRegular(unsigned char c) {
  // Control bytes, space, DEL and every byte above 0x7E are escaped, as are the delimiters and the
  // backslash listed below.
  if (c < 0x21 || c > 0x7E) return false;
  switch (c) {
    case '\\':
    case '%':
    case '#':
    case '/':
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
      return false;
    default:
      return true;
  }
}

}  // namespace

// Writes the "id generation obj" header, then the subclass's WriteValue output, then endobj, each
// line ended by CRLF; an object whose GetObjectClass() is not 1 writes nothing.
void PdfObject::WriteIndirect(PdfOutputStream& out, PdfEncrypt* encrypt) {
  if (GetObjectClass() != 1) return;
  out.WriteInt(objectId_).WriteChar(' ').WriteUnsigned(generation_).WriteString(" obj\r\n");
  WriteValue(out, encrypt);
  out.WriteString("\r\nendobj\r\n");
}

// Writes a slash and then the name, turning each irregular byte into # and two upper-case hex
// digits (for example a space, 0x20, becomes #20); returns what Write returns for the whole text.
int PdfObject::WriteEscapedName(PdfOutputStream& out, const char* name) {
  std::string text = "/";
  for (const char* p = name; p != nullptr && *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsRegular(c)) {
      text += static_cast<char>(c);
    } else {
      text += '#';
      text += kHexDigits[c >> 4];
      text += kHexDigits[c & 0x0F];
    }
  }
  return out.Write(text.data(), static_cast<int>(text.size()));
}

int PdfObject::WriteEscapedText(PdfOutputStream& out, const char* text) {
  // Bytes collect in a small buffer that goes to the stream whenever more than 252 are pending.
  char pending[256];
  int n = 0;
  int written = 0;
  pending[n++] = '(';
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsRegular(c)) {
      pending[n++] = static_cast<char>(c);
    } else {
      pending[n++] = '\\';
      // An irregular byte becomes a backslash and three octal digits, high bits first; for example
      // 0x0A becomes \012.
      pending[n++] = static_cast<char>('0' + ((c >> 6) & 7));
      pending[n++] = static_cast<char>('0' + ((c >> 3) & 7));
      pending[n++] = static_cast<char>('0' + (c & 7));
    }
    // An escaped byte adds four, so n peaks at 256 (252 plus four) and exactly fills pending
    // before this flush; after the loop at most 252 bytes plus ')' remain.
    if (n > 252) {
      written += out.Write(pending, n);
      n = 0;
    }
  }
  pending[n++] = ')';
  written += out.Write(pending, n);
  return written;
}

// Writes each of count bytes as two upper-case hex digits inside angle brackets, for example 0xAB
// as AB; a null bytes pointer or a count of zero writes <>.
void PdfObject::WriteHexString(PdfOutputStream& out, const unsigned char* bytes, int count, PdfEncrypt*) {
  std::string text = "<";
  for (int i = 0; bytes != nullptr && i < count; ++i) {
    text += kHexDigits[bytes[i] >> 4];
    text += kHexDigits[bytes[i] & 0x0F];
  }
  text += '>';
  out.Write(text.data(), static_cast<int>(text.size()));
}
