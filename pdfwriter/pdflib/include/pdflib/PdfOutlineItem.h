// PdfOutlineItem: an outline item (bookmark) below the outline root or another item, with Type /Outline,
// and the two text setters that store a text as Unicode in any dictionary of a document (outline titles,
// document information entries): through an encoding definition or through a CMap.
#pragma once

#include "pdflib/PdfOutlineNode.h"

class PdfCMap;
class PdfEncodingDef;

class PdfOutlineItem : public PdfOutlineNode {
 public:
  // An unregistered, closed item with Type /Outline on the table. Its creator registers it
  // (PdfXref::AddObject) and links it below its parent (PdfOutlineNode::AddChild).
  explicit PdfOutlineItem(PdfXref* owner);
  ~PdfOutlineItem() override;

  // Sets key in dictionary (not owned) to a PdfEncodedText of the text (null counts as empty) converted
  // through the encoding definition into UTF-16BE. An encoding that no registry owns yet is handed to the
  // document of the dictionary's table, which keeps it alive as long as the text can be written (without
  // a document it stays the caller's). The entry is set before the conversion runs, so a failed
  // conversion leaves it holding no bytes. A null encoding throws code -9
  // "ERROR: PdfOutlineItem::SetTextAsUnicode -- encoding object is null." and changes nothing; a null
  // dictionary throws code -9 as well. Errors of the registry, the dictionary and the conversion pass on.
  static void SetTextAsUnicode(PdfDictionary* dictionary, const char* key, const char* text,
                               PdfEncodingDef* encoding);
  // The same for multibyte text through a CMap; a null CMap throws code -9
  // "ERROR: PdfOutlineItem::SetMbText --cmap object is null.".
  static void SetMbText(PdfDictionary* dictionary, const char* key, const char* text, PdfCMap* cmap);
};
