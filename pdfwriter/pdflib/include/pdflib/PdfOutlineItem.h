// PdfOutlineItem: an outline item (bookmark) below the outline root or another item, with Type /Outline,
// and the two text setters that store a text as Unicode in any dictionary of a document (outline titles,
// document information entries): through an encoding definition or through a CMap.
#pragma once

#include <optional>
#include <string>

#include "pdflib/PdfOutlineNode.h"

class PdfCMap;
class PdfDestination;
class PdfEncodingDef;

class PdfOutlineItem : public PdfOutlineNode {
 public:
  // An unregistered, closed item with Type /Outline on the table. Its creator registers it
  // (PdfXref::AddObject) and links it below its parent (PdfOutlineNode::AddChild).
  explicit PdfOutlineItem(PdfXref* owner);
  ~PdfOutlineItem() override;

  // A new item registered in the parent's table and linked as the parent's last child. A null parent, or
  // one without a table, throws code -9 "ERROR: PdfOutlineItem::Create --parent is null."; errors of the
  // table pass on (the table deletes an item it could not take).
  static PdfOutlineItem* Create(PdfOutlineNode* parent);

  // Title as a text string (null counts as empty); with an encoding, as UTF-16BE through it (see
  // SetTextAsUnicode).
  void SetTitle(const char* text, PdfEncodingDef* encoding);
  // Title as UTF-16BE of multibyte text through a CMap. A null CMap throws code -9
  // "ERROR: PdfOutlineItem::SetTitleMb --cmap object is null." and leaves Title as it was.
  void SetTitleMb(const char* text, PdfCMap* cmap);
  // The bytes the Title holds (the text of a text string, the encoded bytes of an encoded text), or
  // nothing without a Title.
  std::optional<std::string> GetTitle() const;
  // Dest becomes the destination (a reference when it is indirect); null removes Dest. A destination that
  // is not valid (no page) throws code -5 "ERROR: PdfOutlineItem::SetDestination --Invalid destination."
  // and leaves Dest as it was.
  void SetDestination(PdfDestination* destination);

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
