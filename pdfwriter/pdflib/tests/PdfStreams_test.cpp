// Output streams (file, memory, Flate), PdfException, the debug dump, and how PdfStream writes its
// dictionary, Length and data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "PdfTestUtil.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfDebugDump.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFileStream.h"
#include "pdflib/PdfMemStream.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfStream.h"
#include "pdflib/PdfXref.h"

using pdftest::StringOut;

namespace {

// Builds n deterministic bytes from a fixed seed, so every call with the same n gives the same
// data and a longer pattern begins with any shorter one.
std::string Pattern(std::size_t n) {
  std::string data(n, '\0');
  unsigned state = 12345;
  for (auto& c : data) {
    // Unsigned arithmetic wraps rather than overflowing, so the sequence is well defined.
    state = state * 1103515245u + 12345u;
    // Bits 16 to 21 give values 0 to 63: varied enough to exercise Flate, yet drawn from few
    // symbols, so it compresses.
    c = static_cast<char>((state >> 16) & 0x3F);  // compressible, not trivial
  }
  return data;
}

// The buffer is one byte longer than expected, so an output that is too long comes back as a
// mismatch or as the failure text rather than being silently cut.
std::string Inflate(const std::string& compressed, std::size_t expected) {
  std::vector<unsigned char> out(expected + 1);
  uLongf length = static_cast<uLongf>(out.size());
  int rc = uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(compressed.data()),
                      static_cast<uLong>(compressed.size()));
  // The zlib code is returned inside the string, so a failed comparison shows it.
  if (rc != Z_OK) return "<inflate failed " + std::to_string(rc) + ">";
  return std::string(reinterpret_cast<char*>(out.data()), length);
}

// The file stream keeps the first error number it meets and reports it on later writes or on
// Close, each time as a PdfException with code -3.
TEST(PdfFileStream, WritesFlushesAndReportsErrors) {
  pdftest::TempDir dir;
  std::string path = dir.File("out.bin");
  {
    PdfFileStream stream(path.c_str());
    EXPECT_EQ(stream.Write("abc", 3), 3);
    // A zero-length write with a null buffer returns 0 and does not throw.
    EXPECT_EQ(stream.Write(nullptr, 0), 0);  // writing nothing succeeds
    EXPECT_EQ(stream.GetTotal(), 3);
    stream.Close();
  }
  EXPECT_EQ(pdftest::ReadFile(path), "abc");

  // A missing folder: the stream exists, the first write reports the open's error number.
  PdfFileStream missing(dir.File("no/such/folder.pdf").c_str());
  // The failed open is recorded at construction; the error is not raised until a write needs the
  // file.
  EXPECT_EQ(missing.GetError(), ENOENT);
  // Writing nothing does not raise the stored error.
  EXPECT_EQ(missing.Write(nullptr, 0), 0);
  try {
    missing.Write("x", 1);
    ADD_FAILURE();
  } catch (const PdfException& e) {
    EXPECT_EQ(e.GetCode(), -3);
    EXPECT_EQ(std::string(e.what()), "ERROR: cannot write to stream(" + std::to_string(ENOENT) + ").");
  }

  // A full device accepts buffered bytes; the loss shows when the stream is flushed and closed.
  PdfFileStream full("/dev/full");
  // /dev/full takes the byte into the buffer, so the write reports 1; ENOSPC appears only at the
  // flush inside Close.
  EXPECT_EQ(full.Write("x", 1), 1);
  try {
    full.Close();
    ADD_FAILURE() << "a full disk was reported as success";
  } catch (const PdfException& e) {
    EXPECT_EQ(e.GetCode(), -3);
    EXPECT_EQ(std::string(e.what()), "ERROR: cannot write to stream(" + std::to_string(ENOSPC) + ").");
  }

  // A borrowed file stays open after the stream ends; an owned one is closed.
  std::FILE* file = std::fopen(dir.File("borrowed").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  {
    // The second argument false leaves the FILE with the caller, so the destructor must not close
    // it.
    PdfFileStream borrowed(file, false);
    borrowed.Write("12", 2);
  }
  // The FILE is still usable after the stream is gone, and its buffered "12" comes before "3".
  EXPECT_EQ(std::fputs("3", file), 1);
  std::fclose(file);
  EXPECT_EQ(pdftest::ReadFile(dir.File("borrowed")), "123");

  // With a null FILE there is no recorded error, so the message shows error number 0.
  PdfFileStream none(nullptr, false);
  try {
    none.Write("x", 1);
    ADD_FAILURE();
  } catch (const PdfException& e) {
    EXPECT_STREQ(e.what(), "ERROR: cannot write to stream(0).");
  }
}

TEST(PdfMemStream, BlocksSizesAndCopies) {
  // Blocks hold 1024 bytes each; the trace below fills them as 1024, 1024 and 452.
  PdfMemStream s(1024);
  EXPECT_EQ(s.GetSize(), 0);
  int length = -7;
  // On an empty stream, block 0 does not exist: the result is null and length is left at its old
  // value.
  EXPECT_EQ(s.GetBlock(0, &length), nullptr);
  EXPECT_EQ(length, -7);
  std::string data = Pattern(2500);
  s.Write(data.data(), 1024);
  EXPECT_EQ(s.GetBlockCount(), 1);
  EXPECT_EQ(s.GetSize(), 1024);
  // One byte past a full block opens a second block.
  s.Write(data.data() + 1024, 1);
  EXPECT_EQ(s.GetBlockCount(), 2);
  EXPECT_EQ(s.GetSize(), 1025);
  // 1024 + 1 + 1475 = 2500 bytes: the second block fills to 1024 and the last 452 go to a third.
  s.Write(data.data() + 1025, 1475);
  EXPECT_EQ(s.GetBlockCount(), 3);
  ASSERT_NE(s.GetBlock(2, &length), nullptr);
  EXPECT_EQ(length, 452);
  s.GetBlock(0, &length);
  EXPECT_EQ(length, 1024);
  // An index past the last block returns null and keeps the 1024 left by the earlier call.
  EXPECT_EQ(s.GetBlock(5, &length), nullptr);
  EXPECT_EQ(length, 1024);

  // The copy has its own blocks: the later check shows that writing "z" to it leaves s at 2500
  // bytes.
  auto copy = s.Duplicate();
  copy->Write("z", 1);
  StringOut a, b;
  EXPECT_EQ(s.WriteTo(a), 2500);
  EXPECT_EQ(a.bytes, data);
  copy->WriteTo(b);
  EXPECT_EQ(b.bytes, data + "z");

  PdfMemStream single(1024);
  std::string three = Pattern(3000);
  single.Write(three.data(), 3000);
  int sizes[3];
  // A single write of 3000 bytes is split in the same way as several smaller writes: 1024 + 1024 +
  // 952.
  for (int i = 0; i < 3; ++i) single.GetBlock(i, &sizes[i]);
  EXPECT_EQ(sizes[0], 1024);
  EXPECT_EQ(sizes[1], 1024);
  EXPECT_EQ(sizes[2], 952);

  // After Clear the stream is empty and takes new writes.
  s.Clear();
  EXPECT_EQ(s.GetSize(), 0);
  s.Write("q", 1);
  EXPECT_EQ(s.GetSize(), 1);
}

TEST(PdfMemStream, FlateInflatesBackToTheInput) {
  // Sizes cover empty, one byte, exactly one block, one byte over, a run of 2048 equal bytes, and
  // many blocks.
  for (std::size_t n : {0u, 1u, 1024u, 1025u, 2048u, 100000u}) {
    PdfMemStream s(1024);
    std::string data = n == 2048 ? std::string(2048, 'A') : Pattern(n);
    s.Write(data.data(), static_cast<int>(data.size()));
    StringOut out;
    int written = s.WriteDeflatedTo(&out);
    // WriteDeflatedTo returns the number of compressed bytes it wrote.
    EXPECT_EQ(written, static_cast<int>(out.bytes.size())) << n;
    EXPECT_EQ(Inflate(out.bytes, n), data) << n;
  }
  PdfMemStream s(1024);
  try {
    // A null output throws code -9 before anything is compressed.
    s.WriteDeflatedTo(nullptr);
    ADD_FAILURE();
  } catch (const PdfException& e) {
    EXPECT_EQ(e.GetCode(), -9);
    EXPECT_STREQ(e.what(), "ERROR: write to stream. Output stream is NULL.");
  }
}

TEST(PdfException, MessageIsCutTo511Bytes) {
  std::string text(600, 'm');
  // 600 characters are cut to the first 511, and the copy keeps both the code and the cut text.
  PdfException e(-5, "%s", text.c_str());
  EXPECT_EQ(std::string(e.what()), text.substr(0, 511));
  PdfException copy = e;
  EXPECT_EQ(copy.GetCode(), -5);
  EXPECT_EQ(std::string(copy.what()).size(), 511u);
}

// Collects everything the diagnostic hook receives, so the test can compare it.
std::string g_dumped;
void Capture(const char* text) { g_dumped += text; }

TEST(PdfDebugDump, GoesToTheHookOnly) {
  const unsigned char bytes[] = {0x00, 0xAB};
  // Each byte appears as two upper-case hex digits followed by a space, after a "DEBUG: " prefix
  // and the label.
  EXPECT_EQ(PdfDebugDumpText(bytes, 2, "xref"), "DEBUG: xref 00 AB \n");
  // The later check of g_dumped proves that this call, made before any hook is set, added nothing.
  PdfDebugDump(bytes, 2, "none");  // no hook: nothing happens
  // The previous hook is saved and put back, so later tests see the hook they had before.
  PdfDiagnosticHook previous = PdfSetDiagnosticHook(Capture);
  PdfDebugDump(bytes, 2, "xref");
  PdfSetDiagnosticHook(previous);
  EXPECT_EQ(g_dumped, "DEBUG: xref 00 AB \n");
}

// A stream registered as object 1 of a table, written through the table.
struct StreamCase {
  // The case name shown when a check fails.
  const char* label;
  // The bits passed to SetFilter: in the table, 0x01 and 0x02 each add a FlateDecode, 0x04 adds
  // LZW, 0x08 DCT, 0x10 fax, 0x20 JPX, and 0x40 adds nothing.
  int flags;
  // The bits then removed with ClearFilter; for example 0x0A with 0x02 cleared leaves only DCT.
  int cleared;
  std::string dictionary;  // the dictionary as written
  // Whether the body must be inflated before it is compared with the data.
  bool deflated;
};

TEST(PdfStream, FilterFlagsTable) {
  const StreamCase cases[] = {
      {"no filter", 0, 0, "<<\r\n/Length 2 0 R\r\n>>", false},
      {"flate", 0x02, 0, "<<\r\n/Length 2 0 R\r\n/Filter [/FlateDecode ]\r\n>>", true},
      {"flate twice", 0x03, 0, "<<\r\n/Length 2 0 R\r\n/Filter [/FlateDecode /FlateDecode ]\r\n>>", true},
      {"jpeg", 0x08, 0, "<<\r\n/Length 2 0 R\r\n/Filter [/DCTDecode ]\r\n>>", false},
      {"jpeg after clearing flate", 0x0A, 0x02, "<<\r\n/Length 2 0 R\r\n/Filter [/DCTDecode ]\r\n>>", false},
      {"jpeg 2000 and lzw", 0x24, 0, "<<\r\n/Length 2 0 R\r\n/Filter [/JPXDecode /LZWDecode ]\r\n>>", false},
      {"unknown bit ignored", 0x40, 0, "<<\r\n/Length 2 0 R\r\n>>", false},
      {"fax", 0x10, 0,
       "<<\r\n/Length 2 0 R\r\n/Name /X\r\n/Filter /CCITTFaxDecode\r\n/DecodeParms <<\r\n/K -1\r\n/Columns "
       "1728\r\n"
       "/Rows 2200\r\n>>\r\n>>",
       false},
  };
  // 1500 bytes span two memory blocks.
  std::string data = Pattern(1500);
  for (const StreamCase& c : cases) {
    PdfXref xref(nullptr);
    auto* stream = new PdfStream(&xref);
    // The stream becomes object 1; writing it adds its Length as object 2, which gives the count
    // of 3 checked below.
    xref.AddObject(stream);
    stream->GetData()->Write(data.data(), static_cast<int>(data.size()));
    stream->SetFilter(c.flags);
    stream->ClearFilter(c.cleared);
    // The fax size is set in every case, but only the fax case writes Columns 1728 and Rows 2200
    // into DecodeParms.
    stream->SetFaxSize(1728, 2200);
    StringOut out;
    xref.WriteToStream(out, nullptr);
    const std::string& f = out.bytes;
    std::string head = "1 0 obj\r\n" + c.dictionary + "\r\nstream\r\n";
    ASSERT_EQ(f.compare(0, head.size(), head), 0) << c.label << "\n" << f.substr(0, 200);
    // The body ends at the line break before endstream, and the Length object follows right after.
    std::size_t end = f.find("\r\nendstream\r\nendobj\r\n2 0 obj\r\n");
    ASSERT_NE(end, std::string::npos) << c.label;
    std::string body = f.substr(head.size(), end - head.size());
    EXPECT_EQ(c.deflated ? Inflate(body, data.size()) : body, data) << c.label;
    // Length holds the bytes between the two line breaks.
    std::string length = "2 0 obj\r\n" + std::to_string(body.size()) + "\r\nendobj\r\n";
    EXPECT_NE(f.find(length), std::string::npos) << c.label;
    EXPECT_EQ(xref.GetCount(), 3) << c.label;
  }
}

TEST(PdfStream, LengthObjectsAreKeptReplacedAndReused) {
  PdfXref xref(nullptr);
  auto* stream = new PdfStream(&xref);
  xref.AddObject(stream);  // 1
  auto* early = new PdfNumber(0);
  xref.AddObject(early);  // 2
  // A Length that is already an indirect object is kept; writing updates its value to the 5 data
  // bytes and adds no object.
  stream->AddElement("Length", early);
  stream->GetData()->Write("hello", 5);
  StringOut first;
  xref.WriteToStream(first, nullptr);
  EXPECT_EQ(early->GetValue(), 5);
  EXPECT_EQ(xref.GetCount(), 3);
  StringOut second;
  xref.WriteToStream(second, nullptr);
  // Writing a second time reuses the same Length, so the output is identical.
  EXPECT_EQ(first.bytes, second.bytes);  // the same Length object again

  // A direct Length is replaced by an indirect one numbered after the stream.
  auto* other = new PdfStream(&xref);
  xref.AddObject(other);  // 3
  // The direct 99 is replaced by a new object 4 holding the real size, 3.
  other->AddElement("Length", new PdfNumber(99));
  other->GetData()->Write("abc", 3);
  StringOut third;
  xref.WriteToStream(third, nullptr);
  EXPECT_NE(third.bytes.find("/Length 4 0 R"), std::string::npos);
  EXPECT_NE(third.bytes.find("4 0 obj\r\n3\r\nendobj"), std::string::npos);
}

TEST(PdfStream, WithoutDataIsAPlainDictionary) {
  PdfXref xref(nullptr);
  auto* stream = new PdfStream(&xref);
  xref.AddObject(stream);
  auto* length = new PdfNumber(0);
  xref.AddObject(length);
  stream->AddElement("Length", length);
  // Called only to create the empty data; with no bytes written, the stream is written as a
  // dictionary with no entries at all, Length and Filter included.
  stream->GetData();
  stream->SetFilter(0x02);
  StringOut out;
  xref.WriteToStream(out, nullptr);
  // 9 + 4 + 4 + 8 + 9 = 34 bytes: the empty dictionary object and the start of object 2.
  EXPECT_EQ(out.bytes.substr(0, 34), "1 0 obj\r\n<<\r\n>>\r\nendobj\r\n2 0 obj\r\n");
}

}  // namespace
