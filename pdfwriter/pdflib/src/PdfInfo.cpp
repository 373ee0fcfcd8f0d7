// PdfInfo: text entries and dates.
#include "pdflib/PdfInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pdflib/PdfException.h"
#include "pdflib/PdfFormat.h"
#include "pdflib/PdfOutlineItem.h"
#include "pdflib/PdfText.h"
#include "pdflib/PdfXref.h"

PdfInfo::PdfInfo(PdfXref* owner) : PdfDictionary(owner) {}

PdfInfo::PdfInfo(int objectId, PdfXref* owner) : PdfDictionary(objectId, owner) {}

PdfInfo::~PdfInfo() = default;

void PdfInfo::Init() {
  // The dictionary must belong to an xref before it can be registered as an object there.
  if (GetXref() == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  GetXref()->AddObject(this);
}

void PdfInfo::SetTextEntry(const char* key, const char* text, PdfEncodingDef* encoding) {
  // With an encoding, the text is stored through PdfOutlineItem::SetTextAsUnicode; without one, it
  // is stored as plain text.
  if (encoding != nullptr) {
    PdfOutlineItem::SetTextAsUnicode(this, key, text, encoding);
    return;
  }
  AddElement(key, new PdfText(text));
}

void PdfInfo::SetProducer(const char* text, PdfEncodingDef* encoding) {
  // Each entry setter below only supplies its key to SetTextEntry.
  SetTextEntry("Producer", text, encoding);
}
void PdfInfo::SetAuthor(const char* text, PdfEncodingDef* encoding) {
  SetTextEntry("Author", text, encoding);
}
void PdfInfo::SetCreator(const char* text, PdfEncodingDef* encoding) {
  SetTextEntry("Creator", text, encoding);
}
void PdfInfo::SetTitle(const char* text, PdfEncodingDef* encoding) { SetTextEntry("Title", text, encoding); }
void PdfInfo::SetSubject(const char* text, PdfEncodingDef* encoding) {
  SetTextEntry("Subject", text, encoding);
}
void PdfInfo::SetKeywords(const char* text, PdfEncodingDef* encoding) {
  SetTextEntry("Keywords", text, encoding);
}

void PdfInfo::SetCreationDate(PdfDate date) {
  // The 24 bytes hold the 23 characters of D:YYYYMMDDHHmmSSZHH'mm' plus the terminator;
  // PdfDateToStr throws for any other length.
  char text[24];
  PdfDateToStr(date, text, sizeof text);
  AddElement("CreationDate", new PdfText(text));
}

void PdfInfo::SetModDate(PdfDate date) {
  char text[24];
  PdfDateToStr(date, text, sizeof text);
  AddElement("ModDate", new PdfText(text));
}

PdfDate PdfInfo::GetCreationDate() const {
  // A missing entry gives a default PdfDate, while an entry that is present but malformed throws
  // from StrToPdfDate.
  const char* text = GetText("CreationDate");
  return text != nullptr ? StrToPdfDate(text) : PdfDate();
}

PdfDate PdfInfo::GetModDate() const {
  const char* text = GetText("ModDate");
  return text != nullptr ? StrToPdfDate(text) : PdfDate();
}

PdfDate PdfInfo::StrToPdfDate(const char* text) {
  PdfDate date;
  // Sixteen characters is "D:" plus the fourteen digits of year to seconds.
  if (text == nullptr || std::strlen(text) < 16) {
    throw PdfException(kPdfErrNull, "error: PdfInfo::StrToPdfDate --invalid value[%s]",
                       text != nullptr ? text : "");
  }
  // Only the first six fields must be scanned. Fields that are not scanned keep PdfDate's default
  // values, and those values must still pass the checks below.
  int fields =
      std::sscanf(text, "D:%4d%2d%2d%2d%2d%2d%c%2d'%2d'", &date.year, &date.month, &date.day, &date.hour,
                  &date.minutes, &date.seconds, &date.zone, &date.zoneHours, &date.zoneMinutes);
  // The day is limited to 1 to 31 whatever the month is. The zone must be '+', '-' or 'Z'.
  bool valid = fields >= 6 && date.year >= 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
               date.day <= 31 && date.hour >= 0 && date.hour <= 23 && date.minutes >= 0 &&
               date.minutes <= 59 && date.seconds >= 0 && date.seconds <= 59 &&
               (date.zone == '+' || date.zone == '-' || date.zone == 'Z') && date.zoneHours >= 0 &&
               date.zoneHours <= 23 && date.zoneMinutes >= 0 && date.zoneMinutes <= 59;
  if (!valid) throw PdfException(kPdfErrNull, "error: PdfInfo::StrToPdfDate --invalid value[%s]", text);
  return date;
}

bool PdfInfo::PdfDateToStr(PdfDate date, char* out, int size) {
  char text[24] = {};
  // The string is formatted into a local buffer, and up to size - 1 characters are copied,
  // zero-padded, into out before the length check. So out is filled even when the call then
  // throws.
  int length =
      PdfFormat(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", date.year, date.month, date.day,
                date.hour, date.minutes, date.seconds, date.zone, date.zoneHours, date.zoneMinutes);
  if (out != nullptr && size > 0) {
    std::memset(out, 0, static_cast<std::size_t>(size));
    std::memcpy(out, text, std::min(std::strlen(text), static_cast<std::size_t>(size - 1)));
  }
  // Any field wider than its format makes the string longer than 23 characters; for example, a
  // five-digit year gives a length of 24, and the call throws.
  if (length != 23)
    throw PdfException(kPdfErrNull, "error: PdfInfo::PdfDateToStr --invalid date[%s:%d].", text, length);
  return true;
}
