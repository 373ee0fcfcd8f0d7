// Test support: hand-made PDFs. Objects are written as given, numbered from 1, with a correct
// cross-reference table, so that a test controls every byte of a page and its images.
#pragma once

#include <string>
#include <vector>

namespace pdftest {

class MiniPdf {
 public:
  // Adds an object (its body, without "N 0 obj"/"endobj") and returns its number.
  int Add(std::string body);
  // Adds a stream object with this dictionary content (without "<<" ">>" and /Length) and these bytes.
  int AddStream(const std::string& dict, const std::string& bytes);
  // Replaces the body of object n (to fill in references added later).
  void Set(int n, std::string body);
  // The whole file with the catalog object `root`; an empty trailerExtra adds nothing to the trailer.
  std::string Bytes(int root, const std::string& trailerExtra = "") const;
  // Writes Bytes(root) to path; throws std::runtime_error on failure.
  void Write(const std::string& path, int root) const;

  // A document of pages (each a content stream with resources), width x height points each. Returns the
  // catalog's number. Resources are written as given ("<< /XObject << /Im0 5 0 R >> >>").
  struct Page {
    std::string content;
    std::string resources = "<< >>";
    double width = 612;
    double height = 792;
  };
  int AddDocument(const std::vector<Page>& pages);

 private:
  std::vector<std::string> objects_;
};

// Writes bytes to path; throws std::runtime_error on failure.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace pdftest
