// The memory file and the pass-through images: the dictionaries each variant writes.
#include <cstring>
#include <functional>
#include <memory>

#include "MemFile.h"
#include "PdfRawImage.h"
#include "PdfTestUtil.h"
#include "pdflib/PdfDoc.h"

namespace {

using pdftest::ValueBytes;

// Until Reset, size, position and past-end all report -1 and writes fail. Reset starts the buffer
// at 512 bytes; the 513th byte grows it to 4096 and the 4097th to 8192.
TEST(MemFile, GrowsReadsAndSeeksLikeAFile) {
  MemFile f;
  EXPECT_EQ(f.GetSize(), -1);
  EXPECT_EQ(f.Tell(), -1);
  EXPECT_EQ(f.IsPastEnd(), -1);
  EXPECT_FALSE(f.PutChar('x'));
  ASSERT_TRUE(f.Reset());
  EXPECT_EQ(f.GetCapacity(), 512);
  for (int i = 0; i < 513; ++i) f.PutChar(i);
  EXPECT_EQ(f.GetCapacity(), 4096);
  for (int i = 513; i < 4097; ++i) f.PutChar(i);
  EXPECT_EQ(f.GetCapacity(), 8192);
  EXPECT_EQ(f.GetSize(), 4097);

  ASSERT_TRUE(f.Reset());
  const int32_t values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Write takes an item size and a count and returns the number of whole items written.
  EXPECT_EQ(f.Write(values, 4, 10), 10);
  EXPECT_EQ(f.GetSize(), 40);
  EXPECT_EQ(f.Tell(), 40);
  ASSERT_TRUE(f.Seek(0, 0));
  char back[48] = {};
  EXPECT_EQ(f.Read(back, 16, 3), 2);  // 40 bytes: two whole items, all bytes copied
  EXPECT_EQ(f.Tell(), 40);
  EXPECT_EQ(std::memcmp(back, values, 40), 0);
  // At exactly the end, GetChar returns -1 while IsPastEnd is still 0.
  EXPECT_EQ(f.GetChar(), -1);
  EXPECT_EQ(f.IsPastEnd(), 0);

  // Origins 0, 1 and 2 count from the start, the position and the end. Going from 3 back by 5
  // stops at 0, and 8 past the 40-byte end is 48.
  ASSERT_TRUE(f.Seek(3, 0));
  ASSERT_TRUE(f.Seek(-5, 1));
  EXPECT_EQ(f.Tell(), 0);
  ASSERT_TRUE(f.Seek(8, 2));
  EXPECT_EQ(f.Tell(), 48);
  EXPECT_EQ(f.IsPastEnd(), 1);
  EXPECT_TRUE(f.IsEnd());
  // An unknown origin fails and leaves the position at 48.
  EXPECT_FALSE(f.Seek(0, 3));
  EXPECT_EQ(f.Tell(), 48);
  EXPECT_EQ(f.Write(values, 4, 1), 1);  // writing past the end fills the gap
  EXPECT_EQ(f.GetSize(), 52);
  // Bytes 40 to 47 of the gap read as zero.
  EXPECT_EQ(f.GetBuffer()[45], 0);
}

// make builds a variant on the document, kind is its colour space, and present and absent are
// substrings its written value must or must not contain.
struct RawCase {
  const char* name;
  std::function<PdfRawImage*(PdfDoc*)> make;
  int kind;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

TEST(PdfRawImage, EachVariantWritesItsFilterAndParameters) {
  PdfDoc doc;
  doc.NewDoc();
  // Sixteen RGB entries, all zero but the first three bytes, so the highest index written is 15
  // and the hex starts 010203.
  const unsigned char palette16[48] = {1, 2, 3};
  const std::vector<RawCase> cases = {
      {"lzw predictor 2",
       [](PdfDoc* d) {
         // The four numbers come out as Predictor, Colors, BitsPerComponent and Columns.
         return new PdfRawLzwImage(d, DecodeParms{2, 3, 8, 100});
       },
       kCsDeviceRGB,
       {"/Filter /LZWDecode",
        "/DecodeParms <<\r\n/Predictor 2\r\n/Colors 3\r\n/BitsPerComponent 8\r\n/Columns 100"},
       {}},
      {"flate without predictor",
       [](PdfDoc* d) { return new PdfRawFlateImage(d, DecodeParms{}); },
       kCsDeviceGray,
       {"/Filter [/FlateDecode ]"},
       {"DecodeParms"}},
      {"lzw predictor 0",
       [](PdfDoc* d) {
         // With predictor 0 no DecodeParms is written at all.
         return new PdfRawLzwImage(d, DecodeParms{0, 3, 8, 100});
       },
       kCsDeviceGray,
       {"LZWDecode"},
       {"DecodeParms"}},
      {"flate predictor 1",
       [](PdfDoc* d) {
         // Colors and Columns of -1 are left out of the parameters.
         return new PdfRawFlateImage(d, DecodeParms{1, -1, 8, -1});
       },
       kCsDeviceGray,
       {"/DecodeParms <<\r\n/Predictor 1\r\n/BitsPerComponent 8\r\n>>"},
       {"Colors", "Columns"}},
      {"indexed flate",
       [&](PdfDoc* d) {
         auto* image = new PdfRawFlateImage(d, DecodeParms{});
         image->SetPalette(palette16, 16);
         return image;
       },
       kCsIndexed,
       {"/ColorSpace [/Indexed /DeviceRGB 15 <010203"},
       {}},
      {"indexed dct",
       [&](PdfDoc* d) {
         auto* image = new PdfRawDctImage(d);
         image->SetPalette(palette16, 16);
         return image;
       },
       kCsIndexed,
       {"/ColorSpace [/Indexed /DeviceRGB 15 <", "DCTDecode"},
       {}},
      {"cmyk keeps the source's Decode",
       [](PdfDoc* d) {
         auto* image = new PdfRawDctImage(d);
         image->SetDecode({0, 1, 0, 1, 0, 1, 1, 0});
         return image;
       },
       kCsDeviceCMYK,
       {"/Decode [0 1 0 1 0 1 1 0 ]", "/ColorSpace /DeviceCMYK"},
       {}},
      {"cmyk without Decode",
       [](PdfDoc* d) { return new PdfRawJpxImage(d); },
       kCsDeviceCMYK,
       {"JPXDecode"},
       {"/Decode"}},
      {"fax with its parameters",
       [](PdfDoc* d) {
         // Columns and Rows come from SetParams' 1700 by 2200, not from these parameters.
         return new PdfRawFaxImage(d, FaxParms{-1, true, false, true, true, 0});
       },
       kCsDeviceGray,
       {"/Filter /CCITTFaxDecode", "/K -1", "/Columns 1700", "/Rows 2200", "/EncodedByteAlign true",
        "/BlackIs1 true"},
       {"EndOfBlock"}},
      {"group 3 fax",
       [](PdfDoc* d) { return new PdfRawFaxImage(d, FaxParms{}); },
       kCsDeviceGray,
       {"/Filter /CCITTFaxDecode", "/Columns 1700"},
       {"/K "}},
  };
  for (const RawCase& c : cases) {
    std::unique_ptr<PdfRawImage> image(c.make(&doc));
    // Indexed images get 8 bits per component and the rest 1.
    image->SetParams(1700, 2200, c.kind == kCsIndexed ? 8 : 1, c.kind);
    image->SetData("abc", 3);
    EXPECT_TRUE(image->IsLoaded());
    const std::string bytes = ValueBytes(*image);
    for (const std::string& p : c.present) EXPECT_NE(bytes.find(p), std::string::npos) << c.name << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(bytes.find(a), std::string::npos) << c.name << ": " << a;
    // Reset drops the data, so the image no longer counts as loaded.
    image->Reset();
    EXPECT_FALSE(image->IsLoaded());
  }
  PdfRawDctImage bare(&doc);
  // An Indexed colour space without a palette is refused when the parameters are set.
  pdftest::ExpectThrow([&] { bare.SetParams(1, 1, 8, kCsIndexed); }, -5,
                       "ERROR: PdfRawImage::SetParams --Indexed image without palette.");
}

}  // namespace
