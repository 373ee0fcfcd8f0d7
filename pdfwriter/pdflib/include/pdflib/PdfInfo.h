// PdfInfo: the document information dictionary (object 3 of every document): producer, author, creator,
// title, subject, keywords, and the creation and modification dates with their conversions between the
// PDF date text ("D:YYYYMMDDHHmmSS+HH'mm'") and PdfDate.
#pragma once

#include "pdflib/PdfDate.h"
#include "pdflib/PdfDictionary.h"

class PdfEncodingDef;

class PdfInfo : public PdfDictionary {
 public:
  // An empty dictionary on the table.
  explicit PdfInfo(PdfXref* owner);
  // The same, starting with the given object number.
  PdfInfo(int objectId, PdfXref* owner);
  ~PdfInfo() override;

  // Registers the dictionary in its table. Errors of the table pass on (a dictionary the table could not
  // take is deleted).
  void Init();

  // Each sets the entry of its name to a literal string of the text (null gives an empty string),
  // replacing an earlier value and moving the key last. With an encoding definition (not null) the entry
  // is stored by PdfOutlineItem::SetTextAsUnicode instead: a UTF-16BE hexadecimal string. Multibyte text
  // goes through PdfOutlineItem::SetMbText with the information dictionary.
  void SetProducer(const char* text, PdfEncodingDef* encoding = nullptr);
  void SetAuthor(const char* text, PdfEncodingDef* encoding = nullptr);
  void SetCreator(const char* text, PdfEncodingDef* encoding = nullptr);
  void SetTitle(const char* text, PdfEncodingDef* encoding = nullptr);
  void SetSubject(const char* text, PdfEncodingDef* encoding = nullptr);
  void SetKeywords(const char* text, PdfEncodingDef* encoding = nullptr);

  // CreationDate and ModDate become a literal string of the date text. A date whose text is not 23
  // characters throws code -9 "error: PdfInfo::PdfDateToStr --invalid date[%s:%d]." and leaves the entry.
  void SetCreationDate(PdfDate date);
  void SetModDate(PdfDate date);
  // The date of the entry when it is a plain text string, else the default date. A malformed text throws
  // code -9 "error: PdfInfo::StrToPdfDate --invalid value[%s]".
  PdfDate GetCreationDate() const;
  PdfDate GetModDate() const;

  // Reads "D:" and at least the fourteen digits of date and time, then an optional zone ("+", "-" or Z,
  // hours, "'", minutes, "'"); fields not present keep the default. A text shorter than 16 characters,
  // fewer than 6 fields read or a field out of range throws code -9
  // "error: PdfInfo::StrToPdfDate --invalid value[%s]". The day is not checked against the month.
  static PdfDate StrToPdfDate(const char* text);
  // Formats the date as "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", copies at most size - 1 characters to
  // out (filled with zeros first; null out or size below 1 copies nothing) and returns true. A text that
  // is not exactly 23 characters (a field too wide) throws code -9
  // "error: PdfInfo::PdfDateToStr --invalid date[%s:%d]." with the text cut to 23 and its full length.
  static bool PdfDateToStr(PdfDate date, char* out, int size);

 private:
  void SetTextEntry(const char* key, const char* text, PdfEncodingDef* encoding);
};
