// PdfDoc: the empty document byte for byte, writing to files, the definition registry across documents,
// XObject registration and naming, and the checks of qpdf on what is written.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cerrno>
#include <filesystem>
#include <string>

#include "PdfTestObjects.h"
#include "PdfTestUtil.h"
#include "pdflib/PdfAutoPtrMgr.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfInfo.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfReal.h"
#include "pdflib/PdfStream.h"
#include "pdflib/PdfTrailer.h"
#include "pdflib/PdfXObjectMgr.h"
#include "pdflib/PdfXref.h"

using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::StringOut;
using pdftest::TempDir;
using pdftest::ValueBytes;
using pdftest::WriteToString;

namespace {

// Formats one cross-reference entry as a zero-padded 10-digit offset, a space, the rest, then
// CRLF. For example, XrefLine(16, "00000 n") gives "0000000016 00000 n\r\n", which is 20 bytes and
// fits the 32-byte buffer with its terminator.
std::string XrefLine(std::size_t offset, const char* rest) {
  char line[32];
  std::snprintf(line, sizeof line, "%010zu %s\r\n", offset, rest);
  return line;
}

// The file of a new document, put together from the file format by hand.
std::string EmptyDocumentBytes(const std::string& trailerExtra) {
  // The header is 16 bytes: the version line, a comment line of four non-ASCII bytes, and CRLF.
  // That is why object 1 sits at offset 16 below.
  const std::string header = std::string("%PDF-1.4\n%\xB7\xBE\xAD\xAA\r\n", 16);
  const std::string o1 = "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n>>\r\nendobj\r\n";
  const std::string o2 = "2 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids []\r\n/Count 0\r\n>>\r\nendobj\r\n";
  const std::string o3 = "3 0 obj\r\n<<\r\n/Producer (Tarsel\\040Vo\\040PDF\\040Library)\r\n>>\r\nendobj\r\n";
  // startxref must point just past the last object, so it is the sum of the header and the three
  // object sizes.
  std::size_t xref = header.size() + o1.size() + o2.size() + o3.size();
  // Entry 0 is the free head with generation 65535, and each object's offset is the running sum of
  // the sizes before it. trailerExtra goes between /Info and /Size, so a test can pin both the
  // content and the position of extra trailer keys.
  return header + o1 + o2 + o3 + "xref\r\n0 4\r\n" + XrefLine(0, "65535 f") + XrefLine(16, "00000 n") +
         XrefLine(16 + o1.size(), "00000 n") + XrefLine(16 + o1.size() + o2.size(), "00000 n") +
         "trailer\r\n<<\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n" + trailerExtra + "/Size 4\r\n>>\r\nstartxref\r\n" +
         std::to_string(xref) + "\r\n%%EOF\r\n";
}

// The path is single-quoted for the shell. Any non-zero exit fails the test, so qpdf's warning
// status counts as a failure too.
void ExpectQpdfClean(const std::string& path) {
  auto check = RunCommand("qpdf --check '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;  // 3 (warnings) is a failure too
}

TEST(PdfDoc, EmptyDocumentIsByteExact) {
  PdfDoc doc;
  doc.NewDoc();
  EXPECT_EQ(WriteToString(doc), EmptyDocumentBytes(""));
  // The four entries are the free entry 0 plus catalog, pages and info. Entry 1's offset must
  // equal the 16-byte header.
  EXPECT_EQ(doc.GetXref()->GetCount(), 4);
  EXPECT_EQ(doc.GetXref()->GetEntry(1)->offset, 16);

  TempDir dir;
  std::string path = dir.File("empty.pdf");
  doc.WriteToFile(path.c_str());
  // WriteToFile must produce exactly the bytes that WriteToStream produces.
  EXPECT_EQ(pdftest::ReadFile(path), EmptyDocumentBytes(""));
  ExpectQpdfClean(path);
}

TEST(PdfDoc, TrailerIdSitsBetweenInfoAndSize) {
  PdfDoc doc;
  doc.NewDoc();
  unsigned char id[16];
  // The bytes are i*17, that is 0x00, 0x11 … 0xFF, which gives the expected hex string. It appears
  // twice in the array, each element followed by a space.
  for (int i = 0; i < 16; ++i) id[i] = static_cast<unsigned char>(i * 17);
  doc.GetTrailer()->SetId(id);
  const std::string hex = "<00112233445566778899AABBCCDDEEFF>";
  EXPECT_EQ(WriteToString(doc), EmptyDocumentBytes("/ID [" + hex + " " + hex + " ]\r\n"));
}

TEST(PdfDoc, WritingWithoutDocumentAndEncryptionAreRefused) {
  PdfDoc doc;
  StringOut out;
  // Without NewDoc, the write throws code -5 and puts nothing into the stream. AddPage reports the
  // missing document by returning null instead of throwing.
  ExpectThrow([&] { doc.WriteToStream(out); }, -5, "ERROR: PdfDoc::WriteToStream no document to save.");
  EXPECT_EQ(out.bytes, "");
  EXPECT_EQ(doc.AddPage(), nullptr);
  // Encryption calls throw -17 whether or not a document exists.
  ExpectThrow([&] { doc.SetEncryption("o", "u"); }, -17, "ERROR: encryption is not supported.");
  doc.NewDoc();
  std::string before = WriteToString(doc);
  ExpectThrow([&] { doc.SetEncryption("o", "u"); }, -17, "ERROR: encryption is not supported.");
  ExpectThrow([&] { doc.SetEncryptionOptions(0, 128); }, -17, "ERROR: encryption is not supported.");
  // The reserved value does not reach the written file.
  doc.SetReserved(5);
  EXPECT_EQ(WriteToString(doc), before);
  doc.GetCatalog()->SetDocReserved(6);
  // A value set through the catalog is what GetReserved reports. FreeDoc then resets it to 0.
  EXPECT_EQ(doc.GetReserved(), 6u);
  doc.FreeDoc(false);
  EXPECT_EQ(doc.GetReserved(), 0u);
  EXPECT_FALSE(doc.HasDoc());
  // Freeing an already freed document must not throw.
  doc.FreeDoc(true);  // any number of times
}

TEST(PdfDoc, WritingTwiceGivesTheSameFile) {
  PdfDoc doc;
  doc.NewDoc();
  PdfContents* contents = doc.AddPage()->GetContents();
  contents->GetData()->Write("0 0 m 10 10 l S\n", 16);
  contents->SetFilter(kPdfFilterFlateEncode);
  // The flate-filtered page contents must serialize identically on a second write, so writing must
  // leave the document's state unchanged.
  std::string first = WriteToString(doc);
  EXPECT_EQ(WriteToString(doc), first);
}

TEST(PdfDoc, DefinitionsOutliveNewDocUntilFreedWithAll) {
  pdftest::DefinitionLog log;
  {
    PdfDoc doc;
    for (int cycle = 0; cycle < 3; ++cycle) {
      doc.NewDoc();
      // Registered definitions survive FreeDoc(false) and NewDoc. The count grows by one per
      // cycle, and registering the same pointer twice adds nothing.
      doc.AddPage()->GetContents();
      auto* definition = new pdftest::TestDefinition(&log);
      doc.RegisterObject(definition);
      doc.RegisterObject(definition);  // owned already: nothing changes
      EXPECT_EQ(doc.GetAutoPtrMgr()->GetCount(), cycle + 1);
      doc.FreeDoc(false);
    }
    EXPECT_EQ(log.inits, 3);
    // No definition is deleted until the owning PdfDoc is destroyed.
    EXPECT_EQ(log.deleted, 0);
    doc.NewDoc();
    EXPECT_EQ(doc.GetAutoPtrMgr()->GetCount(), 3);

    // A definition of another document's registry is refused by value.
    PdfDoc other;
    other.NewDoc();
    // A definition owned by another document's registry, and a null pointer, both throw -5 with
    // the same message.
    auto* foreign = new pdftest::TestDefinition(&log);
    other.RegisterObject(foreign);
    ExpectThrow([&] { doc.RegisterObject(foreign); }, -5,
                "ERROR:PdfAutoPtrMgr::RegisterObject this object owned by other object.");
    ExpectThrow([&] { doc.RegisterObject(nullptr); }, -5,
                "ERROR:PdfAutoPtrMgr::RegisterObject this object owned by other object.");

    // Deleting an owned definition takes it out of its registry.
    auto* shortLived = new pdftest::TestDefinition(&log);
    doc.RegisterObject(shortLived);
    delete shortLived;
    // Registering shortLived raises the count to 4. Deleting it brings the count back to 3,
    // because the registry drops it.
    EXPECT_EQ(doc.GetAutoPtrMgr()->GetCount(), 3);
  }
  // The five deletions are the three cycle definitions, foreign when other is destroyed, and
  // shortLived.
  EXPECT_EQ(log.deleted, 5);
}

TEST(PdfDoc, XObjectsGetCounterNamesAndRegistryErrors) {
  PdfDoc doc, other;
  doc.NewDoc();
  other.NewDoc();
  auto* named = new pdftest::TestImage(&doc, kCsDeviceGray);
  // An explicit name is kept as given. Unnamed XObjects take counter names and skip any name
  // already in use, so they become XOBJ1 and then XOBJ3.
  doc.AddXObject(named, "XOBJ2");
  auto* first = new pdftest::TestImage(&doc, kCsDeviceRGB);
  doc.AddXObject(first, nullptr);
  auto* second = new pdftest::TestImage(&doc, kCsDeviceRGB);
  doc.AddXObject(second, nullptr);
  EXPECT_STREQ(first->GetName(), "XOBJ1");
  EXPECT_STREQ(second->GetName(), "XOBJ3");  // XOBJ2 is taken
  EXPECT_EQ(doc.GetXObjectMgr()->FindXObject("XOBJ3"), second);
  // GetXObject indexes in registration order. FindXObject matches names case-sensitively.
  EXPECT_EQ(doc.GetXObjectMgr()->GetXObject(0), named);
  EXPECT_EQ(doc.GetXObjectMgr()->FindXObject("xobj3"), nullptr);

  // Registering an already registered object fails, and the message shows its current name.
  ExpectThrow([&] { doc.AddXObject(first, "Again"); }, -5,
              "ERROR: PdfXObjectMgr::RegisterXObject --cannot register this object[XOBJ1].");
  // The third argument false builds an image that is not loaded, and registration rejects it as
  // invalid.
  pdftest::TestImage notLoaded(&doc, kCsDeviceRGB, false);
  ExpectThrow([&] { doc.AddXObject(&notLoaded, "N"); }, -5,
              "ERROR: PdfXObjectMgr::RegisterXObject --Invalid XObject.");
  pdftest::TestImage duplicate(&doc, kCsDeviceRGB);
  ExpectThrow([&] { doc.AddXObject(&duplicate, "XOBJ2"); }, -5,
              "ERROR: PdfXObjectMgr::RegisterXObject duplicate xobject registration[XOBJ2].");
  // After a duplicate name fails, the image keeps no name and no object id, so nothing of it was
  // registered.
  EXPECT_STREQ(duplicate.GetName(), "");
  EXPECT_EQ(duplicate.GetObjectId(), 0);
  pdftest::TestImage foreign(&other, kCsDeviceRGB);
  // An image built for another document cannot be added here.
  ExpectThrow([&] { doc.AddXObject(&foreign, nullptr); }, -5,
              "PdfDoc::AddXObject:: cannot add xobject. this object is owned by other PdfDoc object.");

  // The same document gives the same names in a second run.
  PdfDoc again;
  again.NewDoc();
  // The name counter belongs to each document, so a fresh one starts again at XOBJ1.
  auto* image = new pdftest::TestImage(&again, kCsDeviceRGB);
  again.AddXObject(image, nullptr);
  EXPECT_STREQ(image->GetName(), "XOBJ1");

  TempDir dir;
  doc.WriteToFile(dir.File("x.pdf").c_str());
  ExpectQpdfClean(dir.File("x.pdf"));
}

TEST(PdfDoc, WriteToFileReportsFailuresAndKeepsTheOldFile) {
  TempDir dir;
  PdfDoc doc;
  doc.NewDoc();
  std::string missing = dir.File("no/such/out.pdf");
  // A missing parent folder gives code -3 with the errno value in the message, and no file is
  // created.
  ExpectThrow([&] { doc.WriteToFile(missing.c_str()); }, -3,
              "ERROR: cannot write to stream(" + std::to_string(ENOENT) + ").");
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A path that is a folder: nothing replaces it and nothing is left beside it.
  std::string folder = dir.File("folder");
  std::filesystem::create_directory(folder);
  try {
    doc.WriteToFile(folder.c_str());
    ADD_FAILURE();
  } catch (const PdfException& e) {
    EXPECT_EQ(e.GetCode(), -3);
  }
  // Writing onto a folder fails and leaves the folder as it was.
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // A full disk is reported, and a device target is written in place, never replaced by a file.
  if (std::filesystem::is_character_file("/dev/full")) {
    // /dev/full is used only where it exists. The ENOSPC error must surface, and the device must
    // still be a character device afterward, so the target is written in place and not replaced.
    ExpectThrow([&] { doc.WriteToFile("/dev/full"); }, -3,
                "ERROR: cannot write to stream(" + std::to_string(ENOSPC) + ").");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }

  // A write that fails half-way leaves the existing file as it was.
  std::string path = dir.File("keep.pdf");
  doc.WriteToFile(path.c_str());
  std::string good = pdftest::ReadFile(path);
  // A real of 40000 makes serialization throw -4 partway through. The earlier good file must
  // survive unchanged, and the folder must hold only the folder and keep.pdf.
  doc.GetInfo()->AddElement("Bad", new PdfReal(40000));
  ExpectThrow([&] { doc.WriteToFile(path.c_str()); }, -4,
              "error: operator<<(const double d)[40000.000000]\n.");
  EXPECT_EQ(pdftest::ReadFile(path), good);
  int entries = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);  // the folder and keep.pdf: no temporary file left

  PdfDoc none;
  // With no document the write throws -5 and leaves the target untouched.
  ExpectThrow([&] { none.WriteToFile(path.c_str()); }, -5,
              "ERROR: PdfDoc::WriteToStream no document to save.");
  EXPECT_EQ(pdftest::ReadFile(path), good);
}

TEST(PdfDoc, StreamLengthsAndFlateDataAgreeWithQpdf) {
  PdfDoc doc;
  doc.NewDoc();
  // Each size is written once raw and once flate-encoded. The data pattern is (j*7 + j/13) & 0xFF,
  // so j=13 gives 92.
  const std::size_t sizes[] = {0, 1, 1024, 1025, 100000};
  std::string data[5];
  for (int i = 0; i < 5; ++i) {
    data[i].resize(sizes[i]);
    for (std::size_t j = 0; j < sizes[i]; ++j) data[i][j] = static_cast<char>((j * 7 + j / 13) & 0xFF);
    for (int flate = 0; flate < 2; ++flate) {
      auto* stream = new PdfStream(doc.GetXref());
      doc.GetXref()->AddObject(stream);
      stream->GetData()->Write(data[i].data(), static_cast<int>(sizes[i]));
      if (flate) stream->SetFilter(kPdfFilterFlateEncode);
      doc.GetCatalog()->AddElement(("Blob" + std::to_string(i) + "_" + std::to_string(flate)).c_str(),
                                   stream);
    }
  }
  // A page whose content stream holds nothing is still a stream, of Length 0.
  doc.AddPage()->GetContents()->SetFilter(kPdfFilterFlateEncode);
  TempDir dir;
  std::string path = dir.File("streams.pdf");
  doc.WriteToFile(path.c_str());
  ExpectQpdfClean(path);

  QPDF pdf;
  pdf.processFile(path.c_str());
  QPDFObjectHandle root = pdf.getRoot();
  for (int i = 0; i < 5; ++i) {
    for (int flate = 0; flate < 2; ++flate) {
      std::string key = "/Blob" + std::to_string(i) + "_" + std::to_string(flate);
      QPDFObjectHandle blob = root.getKey(key);
      if (sizes[i] == 0) {
        // Zero-size blobs come out as plain dictionaries, not streams.
        EXPECT_TRUE(blob.isDictionary() && !blob.isStream()) << key;  // no data: a plain dictionary
        continue;
      }
      ASSERT_TRUE(blob.isStream()) << key;
      auto raw = blob.getRawStreamData();
      // The stored byte count must match /Length, and decoding must give back the original data.
      EXPECT_EQ(static_cast<long long>(raw->getSize()), blob.getDict().getKey("/Length").getIntValue())
          << key;
      auto decoded = blob.getStreamData(qpdf_dl_generalized);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->getBuffer()), decoded->getSize()), data[i])
          << key;
    }
  }
  QPDFObjectHandle page = pdf.getAllPages().at(0);
  QPDFObjectHandle contents = page.getKey("/Contents");
  ASSERT_TRUE(contents.isStream());
  EXPECT_EQ(contents.getDict().getKey("/Length").getIntValue(), 0);
  EXPECT_FALSE(contents.getDict().hasKey("/Filter"));
}

TEST(PdfDoc, NewDocFreeDocCyclesBuildTheSameDocument) {
  PdfDoc doc;
  std::string first;
  for (int cycle = 0; cycle < 4; ++cycle) {
    // Cycle 1 never frees, so NewDoc in cycle 2 replaces a live document. Cycle 0 frees without
    // definitions and cycle 2 frees with them. Every cycle must still write identical bytes,
    // including the XObject name restarting at XOBJ1.
    doc.NewDoc();
    PdfPage* page = doc.AddPage();
    page->SetSize(612, 792);
    page->GetContents()->GetData()->Write("q Q\n", 4);
    doc.AddXObject(new pdftest::TestImage(&doc, kCsDeviceGray), nullptr);
    std::string bytes = WriteToString(doc);
    if (cycle == 0) first = bytes;
    EXPECT_EQ(bytes, first) << cycle;
    if (cycle % 2 == 0) doc.FreeDoc(cycle == 2);
  }
}

}  // namespace
