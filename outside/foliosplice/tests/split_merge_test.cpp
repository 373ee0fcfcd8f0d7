// Splitting a PDF into page files and merging numbered files (the UTF-8 export, as the batch job calls
// it), checked with qpdf and pdftotext.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "HandMadePdf.h"
#include "TestPdf.h"
#include "foliosplice.h"

namespace {

// qpdf prints the page count. If it fails and prints nothing, atoi gives 0.
int PageCount(const std::string& pdf) {
  std::string out;
  pdftest::Run("qpdf --show-npages " + pdftest::Quote(pdf), &out);
  return std::atoi(out.c_str());
}

// Output is thrown away, so the result rests only on the exit code being 0.
bool Checks(const std::string& pdf) {
  return pdftest::Run("qpdf --check " + pdftest::Quote(pdf) + " >/dev/null 2>&1") == 0;
}

// Each word becomes one text page, in order.
std::vector<pdftest::TestPage> Pages(const std::vector<std::string>& words) {
  std::vector<pdftest::TestPage> pages;
  for (const std::string& w : words) pages.push_back(pdftest::TextPage(w));
  return pages;
}

TEST(SplitPdf, WritesOneFilePerPageAndTheCount) {
  struct Case {
    const char* base;  // file name of the base path
    const char* stem;  // what the page files start with
  };
  // A trailing ".pdf" is dropped from the base whatever its case ("UPPER.PDF" gives "UPPER"), and
  // a base without it is used as it stands.
  const Case cases[] = {{"splite_tmp.pdf", "splite_tmp"}, {"UPPER.PDF", "UPPER"}, {"plain", "plain"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    pdftest::TempDir dir;
    const std::string source = dir.File("job.pdf");
    pdftest::WritePdf(
        source, {pdftest::TextPage("Alpha"), pdftest::ImagePage(40, 40, 72), pdftest::TextPage("Gamma")});
    int count = 0;
    // Mode 2 splits. count is output only, so it comes back as 3.
    ASSERT_EQ(fnPdfMergeSplite(dir.File(c.base).c_str(), source.c_str(), &count, 2, 0), FOLIOSPLICE_OK);
    EXPECT_EQ(count, 3);
    for (int p = 1; p <= 3; ++p) {
      const std::string part = dir.File(c.stem + std::to_string(p) + ".pdf");
      EXPECT_TRUE(Checks(part)) << part;
      EXPECT_EQ(PageCount(part), 1) << part;
    }
    // Page 2 is an image page, so text is checked only on pages 1 and 3.
    EXPECT_EQ(pdftest::PageText(dir.File(std::string(c.stem) + "1.pdf"), 1), "Alpha");
    EXPECT_EQ(pdftest::PageText(dir.File(std::string(c.stem) + "3.pdf"), 1), "Gamma");
    // Four names: the source and its three page files.
    EXPECT_EQ(dir.Names().size(), 4u);
  }
}

TEST(SplitPdf, FailuresLeaveNoPageFiles) {
  pdftest::TempDir dir;
  const std::string source = dir.File("job.pdf");
  pdftest::WritePdf(source, Pages({"One", "Two"}));
  struct Case {
    const char* name;
    std::string base;
    std::string source;
    int result;
  };
  const std::string locked = dir.File("locked.pdf");
  ASSERT_EQ(pdftest::Run("qpdf --encrypt open owner 256 -- " + pdftest::Quote(source) + " " +
                         pdftest::Quote(locked)),
            0);
  const std::vector<Case> cases = {
      {"missing source", dir.File("p.pdf"), dir.File("none.pdf"), FOLIOSPLICE_READ_FAILED},
      {"source needs a password", dir.File("p.pdf"), locked, FOLIOSPLICE_READ_FAILED},
      {"folder of the pages missing", dir.File("no/p.pdf"), source, FOLIOSPLICE_WRITE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = 0;
    EXPECT_EQ(fnPdfMergeSplite(c.base.c_str(), c.source.c_str(), &count, 2, 0), c.result);
    EXPECT_EQ(count, 0);
    // After each failure count is 0 and only the two inputs remain.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"job.pdf", "locked.pdf"}));
  }
  // A second page that cannot be written takes the first one away with it.
  pdftest::Run("mkdir " + pdftest::Quote(dir.File("p2.pdf")));
  int count = 0;
  EXPECT_EQ(fnPdfMergeSplite(dir.File("p.pdf").c_str(), source.c_str(), &count, 2, 0),
            FOLIOSPLICE_WRITE_FAILED);
  EXPECT_EQ(count, 0);
  // p1.pdf is gone. p2.pdf is the directory the test made, not a page file.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"job.pdf", "locked.pdf", "p2.pdf"}));
}

TEST(MergePdfs, JoinsEveryPageOfTheNumberedFilesInOrder) {
  pdftest::TempDir dir;
  pdftest::WritePdf(dir.File("merge_base_tmp1.pdf"), Pages({"First"}));
  pdftest::WritePdf(dir.File("merge_base_tmp2.pdf"), Pages({"Second", "Third"}));
  pdftest::WritePdf(dir.File("merge_base_tmp3.pdf"),
                    {pdftest::ImagePage(60, 60, 72), pdftest::TextPage("Fifth")});
  const std::string target = dir.File("out.pdf");
  // The target starts as a non-PDF file that the merge must replace.
  pdftest::Run("printf 'old output' > " + pdftest::Quote(target));
  int count = 3;
  // Mode 1 merges. The parts base "merge_base_tmp.pdf" names merge_base_tmp1.pdf to
  // merge_base_tmp3.pdf, and count 3 says how many.
  ASSERT_EQ(fnPdfMergeSplite(target.c_str(), dir.File("merge_base_tmp.pdf").c_str(), &count, 1, 0),
            FOLIOSPLICE_OK);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(Checks(target));
  // The parts hold 1 + 2 + 2 pages, which is 5.
  ASSERT_EQ(PageCount(target), 5);
  // Page 4 is the image page from part 3, so it has no text.
  const char* expected[] = {"First", "Second", "Third", "", "Fifth"};
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(pdftest::PageText(target, p), expected[p - 1]) << p;
  std::string images;
  pdftest::Run("pdfimages -list -f 4 -l 4 " + pdftest::Quote(target), &images);
  // The image on page 4 must still be a grey image after the merge.
  EXPECT_NE(images.find("gray"), std::string::npos) << images;

  // Split and merge give the pages back in order.
  int pages = 0;
  // Splitting the merged file gives again1.pdf to again5.pdf and sets pages to 5, which then
  // serves as the merge count.
  ASSERT_EQ(fnPdfMergeSplite(dir.File("again.pdf").c_str(), target.c_str(), &pages, 2, 0), FOLIOSPLICE_OK);
  ASSERT_EQ(pages, 5);
  const std::string rejoined = dir.File("rejoined.pdf");
  ASSERT_EQ(fnPdfMergeSplite(rejoined.c_str(), dir.File("again.pdf").c_str(), &pages, 1, 0), FOLIOSPLICE_OK);
  EXPECT_TRUE(Checks(rejoined));
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(pdftest::PageText(rejoined, p), expected[p - 1]) << p;
}

// `bytes` as a zlib stream of stored (not compressed) blocks, as some writers leave pixels that deflate no
// smaller: a merge that deflated it again would not keep these bytes.
std::string StoredZlib(const std::string& bytes) {
  // 0x78 means deflate with a 32 KB window. 0x01 makes the pair 0x7801 = 30721 = 31 * 991, a
  // multiple of 31 as the header check needs, with no preset dictionary.
  std::string out = "\x78\x01";
  uint32_t a = 1, b = 0;
  // Blocks hold at most 65535 bytes, so 100000 bytes become blocks of 65535 and 34465. The `at ==
  // 0` test makes empty input still emit one empty block.
  for (size_t at = 0; at < bytes.size() || at == 0; at += 65535) {
    const std::string block = bytes.substr(at, 65535);
    const auto length = static_cast<uint16_t>(block.size());
    // The header byte sets the final-block bit only on the last block and leaves the block type as
    // 0, stored. For 100000 bytes the bytes are 0 and then 1.
    out += static_cast<char>(at + block.size() >= bytes.size() ? 1 : 0);
    // LEN and its ones' complement NLEN are each written low byte first.
    for (uint16_t half : {length, static_cast<uint16_t>(~length)}) {
      out += static_cast<char>(half & 0xFF);
      out += static_cast<char>(half >> 8);
    }
    out += block;
    // An empty block can only come from empty input, where it is also the final block.
    if (block.empty()) break;
  }
  // Adler-32: a starts at 1, b at 0, both modulo 65521, with b summing the running values of a.
  for (unsigned char c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // The checksum (b << 16) | a is written high byte first, as zlib requires.
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((((b << 16) | a) >> shift) & 0xFF);
  return out;
}

TEST(MergePdfs, KeepsTheBytesOfAStreamWhoseOneFilterIsListed) {
  pdftest::TempDir dir;
  // A grey image over the page whose one filter is listed, as the searchable PDF writer gives its pages.
  const int width = 64, height = 48;
  std::string pixels;
  for (int y = 0; y < height; ++y) {
    // The top-left quarter is dark (20) and the rest light (235).
    for (int x = 0; x < width; ++x) pixels += static_cast<char>(x < width / 2 && y < height / 2 ? 20 : 235);
  }
  const std::string zlibPixels = StoredZlib(pixels);
  const std::string part =
      pdfbytes::HandMadePdf("q 288 0 0 72 0 0 cm /Im0 Do Q",
                            "/Width 64 /Height 48 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter "
                            "[/FlateDecode] /DecodeParms [null]",
                            zlibPixels);
  // Two identical parts give part1.pdf and part2.pdf for the base "part.pdf".
  for (int number = 1; number <= 2; ++number)
    std::ofstream(dir.File("part" + std::to_string(number) + ".pdf"), std::ios::binary) << part;
  const std::string target = dir.File("out.pdf");
  int count = 2;
  ASSERT_EQ(fnPdfMergeSplite(target.c_str(), dir.File("part.pdf").c_str(), &count, 1, 0), FOLIOSPLICE_OK);
  EXPECT_TRUE(Checks(target));
  ASSERT_EQ(PageCount(target), 2);
  // The image's deflated bytes stand in the merged file as they stood in the part.
  const std::vector<uint8_t> merged = pdftest::ReadFile(target);
  // The stored-block zlib bytes appear unchanged in the output, so the merge copied the stream
  // rather than deflating it again.
  EXPECT_NE(std::string(merged.begin(), merged.end()).find(zlibPixels), std::string::npos);
  // And they still show the pixels: pdftoppm draws the dark quarter and the white rest.
  ASSERT_EQ(pdftest::Run("pdftoppm -r 72 -gray -f 2 -l 2 " + pdftest::Quote(target) + " " +
                         pdftest::Quote(dir.File("shown"))),
            0);
  // pdftoppm names the page-2 file with a "-2" suffix after the root.
  const std::vector<uint8_t> shown = pdftest::ReadFile(dir.File("shown-2.pgm"));
  // The page is 288 x 72 points, so at 72 dpi it is 288 x 72 pixels of one byte each.
  const size_t pagePixels = 288 * 72;
  ASSERT_GT(shown.size(), pagePixels);
  // The header comes before the samples, so the samples are the last pagePixels bytes of the file.
  const size_t body = shown.size() - pagePixels;
  // Pixel (10, 10) lies in the image's top-left quarter, which spans 144 x 36 points from the
  // page's top-left corner.
  EXPECT_LT(shown[body + 10 * 288 + 10], 60);
  // Pixel (280, 65) lies in the bottom-right part, outside the dark quarter.
  EXPECT_GT(shown[body + 65 * 288 + 280], 200);
}

TEST(MergePdfs, FailuresLeaveTheTargetAsItWas) {
  pdftest::TempDir dir;
  pdftest::WritePdf(dir.File("part1.pdf"), Pages({"One"}));
  pdftest::WritePdf(dir.File("part3.pdf"), Pages({"Three"}));
  const std::string target = dir.File("out.pdf");
  pdftest::WritePdf(target, Pages({"Old"}));
  const std::vector<uint8_t> before = pdftest::ReadFile(target);
  const std::string parts = dir.File("part.pdf");
  struct Case {
    const char* name;
    std::string target;
    int count;
    int mode;
    int result;
  };
  // part2.pdf never exists, so a count of 3 fails on reading. A count of 0 or below and mode 3 are
  // refused as arguments.
  const std::vector<Case> cases = {
      {"a part is missing", target, 3, 1, FOLIOSPLICE_READ_FAILED},
      {"no parts", target, 0, 1, FOLIOSPLICE_BAD_ARGUMENT},
      {"negative count", target, -2, 1, FOLIOSPLICE_BAD_ARGUMENT},
      {"unknown mode", target, 1, 3, FOLIOSPLICE_BAD_ARGUMENT},
      {"target folder missing", dir.File("no/out.pdf"), 1, 1, FOLIOSPLICE_WRITE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = c.count;
    EXPECT_EQ(fnPdfMergeSplite(c.target.c_str(), parts.c_str(), &count, c.mode, 0), c.result);
    // count is left as it was passed in on every failure.
    EXPECT_EQ(count, c.count);
    // The target holds the same bytes as before every failed call.
    EXPECT_EQ(pdftest::ReadFile(target), before);
  }
  int one = 1;
  EXPECT_EQ(fnPdfMergeSplite(nullptr, parts.c_str(), &one, 1, 0), FOLIOSPLICE_BAD_ARGUMENT);
  EXPECT_EQ(fnPdfMergeSplite(target.c_str(), parts.c_str(), nullptr, 1, 0), FOLIOSPLICE_BAD_ARGUMENT);
  // No failed call left a partial file behind.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.pdf", "part1.pdf", "part3.pdf"}));
}

}  // namespace
