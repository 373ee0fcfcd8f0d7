// Helpers shared by the PDF object library's tests: a memory output stream, temporary folders, running
// the independent checkers (qpdf, pdfinfo) and writing documents to files.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfObject.h"
#include "pdflib/PdfOutputStream.h"

#include "testkit/TestKit.h"

namespace pdftest {

// Collects everything written into a string.
class StringOut : public PdfOutputStream {
 public:
  int Write(const char* data, int count) override {
    if (count <= 0) return 0;
    bytes.append(data, static_cast<std::size_t>(count));
    AddTotal(count);
    ++writes;
    return count;
  }
  std::string bytes;
  int writes = 0;
};

// A fresh folder under the test temp folder, removed at the end of the test.
using TempDir = testkit::TempFolder;

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs a shell command with the C locale and returns its exit code and output.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  result.exitCode = testkit::RunCommand("LC_ALL=C " + command + " 2>&1", &result.output);
  return result;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole file as the document writes it.
inline std::string WriteToString(PdfDoc& doc) {
  StringOut out;
  doc.WriteToStream(out);
  return out.bytes;
}

// The bytes an object writes as a value.
inline std::string ValueBytes(PdfObject& object) {
  StringOut out;
  object.WriteValue(out, nullptr);
  return out.bytes;
}

// Runs f, which must throw a PdfException of that code and message.
template <typename F>
void ExpectThrow(F f, int code, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const PdfException& e) {
    EXPECT_EQ(e.GetCode(), code);
    EXPECT_EQ(std::string(e.what()), message);
  }
}

}  // namespace pdftest
