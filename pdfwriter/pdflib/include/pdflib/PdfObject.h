// PdfObject: the base of every PDF value of the library, with the byte writers for names, literal
// strings, hexadecimal strings and indirect objects.
//
// Object numbers: above 0 the object is indirect, registered in a document's cross-reference table
// (PdfXref), which owns it; 0 a free-standing direct object, owned by whoever created it; -1 a direct
// object owned by an array or a dictionary. A PdfReference keeps its target's number in the same field.
#pragma once

class PdfOutputStream;
class PdfEncrypt;  // reserved encryption context: always null, nothing is encrypted

// The kind codes that GetType returns.
enum PdfObjectType {
  kPdfReference = 0,
  kPdfBoolean = 1,
  kPdfNumber = 2,
  kPdfReal = 3,
  kPdfText = 4,
  kPdfBinary = 5,
  kPdfName = 6,
  kPdfArray = 7,
  kPdfDictionary = 8,
  kPdfStream = 9,
  kPdfEncodedText = 10,
};

class PdfObject {
 public:
  // A free-standing direct object (number 0, generation 0).
  PdfObject() = default;
  // An object that starts with the given number. A positive number makes the object count as indirect
  // although no table registered it: registering, writing and deleting it are then its creator's business.
  explicit PdfObject(int objectId) : objectId_(objectId) {}
  PdfObject(const PdfObject&) = delete;
  PdfObject& operator=(const PdfObject&) = delete;
  virtual ~PdfObject() = default;

  // 1 when the object number is above 0 (indirect), else 0; a PdfReference answers 2.
  virtual int GetObjectClass() const { return objectId_ > 0 ? 1 : 0; }
  // The kind code (PdfObjectType).
  virtual int GetType() const { return kPdfReference; }
  // True when a container owns the object (number below 0); a PdfReference answers true.
  virtual bool IsOwned() const { return objectId_ < 0; }
  // Writes the object's value, without the indirect-object wrapper. encrypt is always null.
  virtual void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) = 0;

  int GetObjectId() const { return objectId_; }
  unsigned int GetGeneration() const { return generation_; }
  // Sets the object number; the cross-reference table and the containers call it.
  void SetObjectId(int objectId) { objectId_ = objectId; }

  // Writes "<number> <generation> obj\r\n", the value and "\r\nendobj\r\n"; only for an object whose
  // GetObjectClass is 1, others write nothing.
  void WriteIndirect(PdfOutputStream& out, PdfEncrypt* encrypt);

  // Writes "/" and the name up to its NUL: bytes 0x21-0x7E other than \ % # / ( ) < > [ ] { } unchanged,
  // every other byte as "#" and two upper-case hexadecimal digits. Returns the bytes written. A null name
  // writes "/" alone.
  static int WriteEscapedName(PdfOutputStream& out, const char* name);
  // Writes the text up to its NUL as a literal string: the bytes a name keeps unchanged stay, every other
  // byte (space included) becomes "\" and three octal digits. Returns the bytes written. Null writes "()".
  static int WriteEscapedText(PdfOutputStream& out, const char* text);
  // Writes "<", two upper-case hexadecimal digits per byte, ">". Null bytes or a count below 1 give "<>".
  static void WriteHexString(PdfOutputStream& out, const unsigned char* bytes, int count,
                             PdfEncrypt* encrypt);

 private:
  int objectId_ = 0;
  unsigned int generation_ = 0;
};
