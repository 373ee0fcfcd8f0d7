// Arrays, dictionaries and the pointer list: ownership rules, limits, read-back and the mended faults of
// re-setting keys and of inserting or adding items.
#include <gtest/gtest.h>

#include <string>

#include "PdfTestUtil.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfDictionaryElement.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfPointerList.h"
#include "pdflib/PdfReal.h"
#include "pdflib/PdfText.h"
#include "pdflib/PdfXref.h"

using pdftest::ExpectThrow;
using pdftest::StringOut;
using pdftest::ValueBytes;

namespace {

// A direct item becomes the array's own and keeps id -1, while a registered object is held by
// reference, so two arrays can hold it at once.
TEST(PdfArray, AddTakesDirectItemsAndReferencesIndirectOnes) {
  PdfXref xref(nullptr);
  auto* target = new PdfNumber(9);
  int number = xref.AddObject(target);
  PdfArray a(&xref), b(&xref);
  auto* direct = new PdfNumber(1);
  a.Add(direct);
  EXPECT_EQ(direct->GetObjectId(), -1);
  a.Add(target);
  b.Add(target);
  EXPECT_EQ(target->GetObjectId(), number);
  // GetItem resolves the stored reference through the array's xref back to the same object.
  EXPECT_EQ(a.GetItem(1), target);
  EXPECT_EQ(b.GetItem(0), target);
  // Each item is followed by a space: the direct 1, then the reference to object 1.
  EXPECT_EQ(ValueBytes(a), "[1 1 0 R ]");
  // A null item is ignored, and indices outside 0..count-1 give null.
  a.Add(nullptr);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetItem(-1), nullptr);
  EXPECT_EQ(a.GetItem(2), nullptr);

  // A reference read from an array without owner resolves to nothing.
  PdfArray orphan(nullptr);
  orphan.Add(target);
  EXPECT_EQ(orphan.GetItem(0), nullptr);

  // Clear deletes the items; the referenced object stays in its table.
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(xref.GetObject(number), target);
}

// An object held by one container is refused by any other, by Add and Insert alike, and adding the
// array to itself is refused with the same message.
TEST(PdfArray, RefusesAnObjectAnotherContainerOwns) {
  PdfArray first(nullptr), second(nullptr);
  auto* item = new PdfNumber(3);
  first.Add(item);
  ExpectThrow([&] { second.Add(item); }, -5, "this object(id=0) is owned by another object.");
  ExpectThrow([&] { second.Insert(item, 0); }, -5, "this object(id=0) is owned by another object.");
  ExpectThrow([&] { first.Add(&first); }, -5, "this object(id=0) is owned by another object.");
  EXPECT_EQ(second.GetCount(), 0);
  EXPECT_EQ(ValueBytes(first), "[3 ]");  // still owned, and freed, once
}

// Insert accepts indices 0 through count, where count appends; other indices throw -5 and leave
// the count unchanged.
TEST(PdfArray, InsertPlacesItemsAndChecksIndexNullAndLimit) {
  PdfArray a(nullptr);
  a.Add(new PdfNumber(1));
  a.Add(new PdfNumber(2));
  a.Insert(new PdfNumber(0), 0);
  EXPECT_EQ(ValueBytes(a), "[0 1 2 ]");
  a.Insert(new PdfNumber(3), 3);
  EXPECT_EQ(ValueBytes(a), "[0 1 2 3 ]");
  a.Insert(nullptr, 1);  // ignored, as Add ignores it
  EXPECT_EQ(a.GetCount(), 4);
  ExpectThrow([&] { a.Insert(new PdfNumber(9), 5); }, -5, "ERROR: PdfArray::Insert --invalid index[5].");
  ExpectThrow([&] { a.Insert(new PdfNumber(9), -1); }, -5, "ERROR: PdfArray::Insert --invalid index[-1].");
  EXPECT_EQ(a.GetCount(), 4);
}

// Add and Insert refuse the 8192nd item with the same message, which names Add in both cases and
// ends with a newline.
TEST(PdfArray, LimitOf8191ItemsForAddAndInsert) {
  PdfArray a(nullptr);
  for (int i = 0; i < PdfArray::kMaxItems; ++i) a.Add(new PdfNumber(i));
  EXPECT_EQ(a.GetCount(), 8191);
  const std::string message = "ERROR: PdfArray::Add --number of items is over [8191].\n";
  ExpectThrow([&] { a.Add(new PdfNumber(-1)); }, -5, message);  // the direct item is deleted (no leak)
  ExpectThrow([&] { a.Insert(new PdfNumber(-1), 0); }, -5, message);
  EXPECT_EQ(a.GetCount(), 8191);
  // The refused insert at 0 shifted nothing, so the first item is still 0.
  EXPECT_EQ(a.GetInt(0), 0);
}

// GetInt truncates toward zero (12.75 gives 12, -3.5 gives -3), and names or out-of-range indices
// read as 0. AddNumbers appends at indices 4 to 7, so index 7 reads 4.
TEST(PdfArray, ReadsItemsAsNumbers) {
  PdfArray a(nullptr);
  a.Add(new PdfReal(12.75));
  a.Add(new PdfReal(-3.5));
  a.Add(new PdfNumber(7));
  a.Add(new PdfName("x"));
  a.AddNumbers(1, 2, 3, 4);
  EXPECT_EQ(a.GetInt(0), 12);
  EXPECT_EQ(a.GetInt(1), -3);
  EXPECT_EQ(a.GetReal(2), 7.0);
  EXPECT_EQ(a.GetInt(3), 0);
  EXPECT_EQ(a.GetReal(3), 0.0);
  EXPECT_EQ(a.GetInt(99), 0);
  EXPECT_EQ(a.GetReal(-1), 0.0);
  EXPECT_EQ(a.GetInt(7), 4);
}

// Setting a key again replaces its value and moves the entry to the end: Type, set first, is
// written after Pages. The count stays 2.
TEST(PdfDictionary, SetsReplacesAndOrdersKeys) {
  PdfDictionary d(nullptr);
  d.SetType("Catalog");
  d.AddElement("Pages", new PdfNumber(2));
  d.SetType("Pages");
  EXPECT_EQ(ValueBytes(d), "<<\r\n/Pages 2\r\n/Type /Pages\r\n>>");
  EXPECT_EQ(d.GetCount(), 2);
  EXPECT_STREQ(d.GetKeyAt(0), "Pages");
  EXPECT_EQ(d.GetKeyAt(2), nullptr);
  EXPECT_TRUE(d.IsType("Pages"));
  EXPECT_FALSE(d.IsType("Page"));
  EXPECT_STREQ(d.GetName("Type"), "Pages");
  // GetText reads only text values, so a name value gives null just as a missing key does.
  EXPECT_EQ(d.GetText("Type"), nullptr);
  EXPECT_EQ(d.GetText("Missing"), nullptr);
  d.AddElement("T", new PdfText("hi"));
  EXPECT_STREQ(d.GetText("T"), "hi");
  d.RemoveAt(0);
  EXPECT_EQ(ValueBytes(d), "<<\r\n/Type /Pages\r\n/T (hi)\r\n>>");
  // Removing by an index or a key that does not exist does nothing.
  d.RemoveAt(5);
  d.RemoveElement("Nothing");
  d.RemoveElement("T");
  EXPECT_EQ(d.GetCount(), 1);
}

// Adding the value a key already holds keeps the entry where it is and returns true.
TEST(PdfDictionary, SettingTheValueAKeyHoldsIsANoOp) {
  PdfDictionary d(nullptr);
  auto* value = new PdfNumber(5);
  d.AddElement("A", value);
  d.AddElement("B", new PdfNumber(6));
  EXPECT_TRUE(d.AddElement("A", value));  // formerly freed and then used
  EXPECT_EQ(ValueBytes(d), "<<\r\n/A 5\r\n/B 6\r\n>>");
  EXPECT_EQ(d.GetElement("A"), value);
}

// A refused value leaves the key's previous value, and the other dictionary still owns its entry.
TEST(PdfDictionary, RefusedValueKeepsTheOldEntry) {
  PdfDictionary d(nullptr), other(nullptr);
  auto* owned = new PdfNumber(1);
  other.AddElement("X", owned);
  d.AddElement("Key", new PdfNumber(42));
  ExpectThrow([&] { d.AddElement("Key", owned); }, -5, "this object(id=0) is owned by another object.");
  EXPECT_EQ(ValueBytes(d), "<<\r\n/Key 42\r\n>>");
  EXPECT_EQ(ValueBytes(other), "<<\r\n/X 1\r\n>>");
  ExpectThrow([&] { d.AddElement("Key", nullptr); }, -5, "ERROR: PdfDictionary::AddElement --value is null.");
  ExpectThrow([&] { d.AddElement("Self", &d); }, -5, "this object(id=0) is owned by another object.");
  EXPECT_EQ(ValueBytes(d), "<<\r\n/Key 42\r\n>>");
}

// The 4096th key is refused with -5, and the count stays at the limit.
TEST(PdfDictionary, LimitOf4095Elements) {
  PdfDictionary d(nullptr);
  for (int i = 0; i < PdfDictionary::kMaxElements; ++i)
    d.AddElement(("K" + std::to_string(i)).c_str(), new PdfNumber(i));
  EXPECT_EQ(d.GetCount(), 4095);
  ExpectThrow([&] { d.AddElement("Extra", new PdfNumber(0)); }, -5,
              "ERROR: PdfDictionary::AddElement --number of items is over [4095].\n");
  EXPECT_EQ(d.GetCount(), 4095);
}

// Keys are stored cut to 127 characters, so the full 200-character key misses and its
// 127-character prefix hits.
TEST(PdfDictionary, LongKeysAreStoredCutAndStayUnique) {
  PdfDictionary d(nullptr);
  std::string key(200, 'k');
  d.AddElement(key.c_str(), new PdfNumber(1));
  EXPECT_EQ(d.GetElement(key.c_str()), nullptr);
  EXPECT_NE(d.GetElement(key.substr(0, 127).c_str()), nullptr);
  d.AddElement(key.c_str(), new PdfNumber(2));  // the same stored key: replaced, not duplicated
  EXPECT_EQ(d.GetCount(), 1);
}

// A reference resolves only through the dictionary's xref; an owner-less dictionary still writes
// the entry but reads it back as null.
TEST(PdfDictionary, ReferencesResolveThroughTheOwner) {
  PdfXref xref(nullptr);
  auto* target = new PdfNumber(3);
  xref.AddObject(target);
  PdfDictionary d(&xref), orphan(nullptr);
  d.AddElement("R", target);
  orphan.AddElement("R", target);
  EXPECT_EQ(d.GetElement("R"), target);
  EXPECT_EQ(orphan.GetElement("R"), nullptr);
  EXPECT_EQ(ValueBytes(d), "<<\r\n/R 1 0 R\r\n>>");
}

// Numbering starts at 1, and GetCount includes the free entry 0, so two objects give 3; number 0
// and numbers past the last give null.
TEST(PdfXref, NumbersObjectsAndRefusesDoubleRegistration) {
  PdfXref xref(nullptr);
  EXPECT_EQ(xref.GetCount(), 0);
  auto* first = new PdfNumber(1);
  auto* second = new PdfNumber(2);
  EXPECT_EQ(xref.AddObject(first), 1);
  EXPECT_EQ(xref.AddObject(second), 2);
  EXPECT_EQ(xref.GetCount(), 3);
  EXPECT_EQ(xref.GetObject(0), nullptr);
  EXPECT_EQ(xref.GetObject(3), nullptr);
  EXPECT_EQ(xref.GetObject(2), second);
  const std::string refused = "ERROR: PdfXref::AddObject --invalid object.";
  // An object already registered, a null pointer and an object owned by a container are all
  // refused alike, and the count does not change.
  ExpectThrow([&] { xref.AddObject(first); }, -5, refused);  // twice would free it twice
  ExpectThrow([&] { xref.AddObject(nullptr); }, -5, refused);
  PdfArray holder(nullptr);
  auto* held = new PdfNumber(3);
  holder.Add(held);
  ExpectThrow([&] { xref.AddObject(held); }, -5, refused);
  EXPECT_EQ(xref.GetCount(), 3);
  StringOut out;
  // The first object "1 0 obj\r\n1\r\nendobj\r\n" is 9 + 3 + 8 = 20 bytes long, so the second
  // starts at offset 20. Entry 0 is free with generation 65535.
  xref.WriteToStream(out, nullptr);
  EXPECT_EQ(out.bytes,
            "1 0 obj\r\n1\r\nendobj\r\n2 0 obj\r\n2\r\nendobj\r\nxref\r\n0 3\r\n0000000000 65535 f\r\n"
            "0000000000 00000 n\r\n0000000020 00000 n\r\n");
}

// SetValue frees the old value when it gets a different one, keeps a value that is passed back to
// it, and clears the element on null.
TEST(PdfDictionaryElement, SetValueFreesTheOldValue) {
  PdfDictionaryElement element("K", std::make_unique<PdfNumber>(1));
  element.SetValue(new PdfNumber(2));
  EXPECT_EQ(static_cast<PdfNumber*>(element.GetValue())->GetValue(), 2);
  element.SetValue(element.GetValue());  // the same value: kept
  EXPECT_NE(element.GetValue(), nullptr);
  element.SetValue(nullptr);  // formerly leaked the old value
  EXPECT_EQ(element.GetValue(), nullptr);
}

// The int array only supplies distinct addresses to store. Capacity grows in steps of 20, so the
// 21st item raises it from 20 to 40.
TEST(PdfPointerList, GrowsByItsStepAndKeepsOrder) {
  PdfPointerList list(20);
  int slots[41];
  EXPECT_EQ(list.Find(&slots[0]), -1);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(list.Add(&slots[i]));
  EXPECT_EQ(list.GetCapacity(), 20);
  ASSERT_TRUE(list.Insert(&slots[40], 5));
  EXPECT_EQ(list.GetCapacity(), 40);
  EXPECT_EQ(list.GetCount(), 21);
  EXPECT_EQ(list.GetAt(5), &slots[40]);
  EXPECT_EQ(list.GetAt(6), &slots[5]);
  // With 21 items, index 23 is refused, while index 21 equals the count and appends.
  EXPECT_FALSE(list.Insert(&slots[0], 23));
  EXPECT_TRUE(list.Insert(&slots[21], 21));
  EXPECT_EQ(list.Find(&slots[21]), 21);
  EXPECT_EQ(list.RemoveAt(5), &slots[40]);
  EXPECT_EQ(list.RemoveAt(99), nullptr);
  EXPECT_TRUE(list.Remove(&slots[0]));
  // Remove deletes only the first match, so a second Remove of the same pointer finds nothing.
  EXPECT_FALSE(list.Remove(&slots[0]));
  EXPECT_EQ(list.GetAt(0), &slots[1]);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  // Clear drops the items but keeps the capacity.
  EXPECT_EQ(list.GetCapacity(), 40);
}

}  // namespace
