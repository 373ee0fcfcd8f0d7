/*
 * Builds a whole PDF file in memory from object bodies kept in the order they were added. Add and
 * AddStream append a body whose number is its position counted from 1. Set rewrites a body in
 * place, and Bytes writes the header, each body, a cross-reference table of the byte offset where
 * each object starts, and a trailer that names the root. AddDocument depends on Set because the
 * page tree must exist before its kids do. WriteBytes stores the result in binary mode, so the
 * offsets in the table stay exact.
 */
#include "MiniPdf.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace pdftest {

int MiniPdf::Add(std::string body) {
  objects_.push_back(std::move(body));
  // The size after the push is the new object's number, so the first object is 1, the next 2, and
  // so on.
  return static_cast<int>(objects_.size());
}

int MiniPdf::AddStream(const std::string& dict, const std::string& bytes) {
  // /Length counts exactly the bytes between "stream\n" and "\nendstream". For example, "abc"
  // gives /Length 3.
  return Add("<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes +
             "\nendstream");
}

// at() throws std::out_of_range for any n outside 1..size. Set never adds an object.
void MiniPdf::Set(int n, std::string body) { objects_.at(static_cast<size_t>(n - 1)) = std::move(body); }

std::string MiniPdf::Bytes(int root, const std::string& trailerExtra) const {
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects_.size(); ++i) {
    // The offset is taken before "N 0 obj" is written, because the cross-reference entry must
    // point at that header.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // Entry 0 is the head of the free list, so the table and /Size both count one more than the
  // objects.
  out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // Each entry is 20 bytes: a 10-digit zero-padded offset, generation 00000, "n", and a two-byte
    // line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " + std::to_string(root) +
         " 0 R " + trailerExtra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

void MiniPdf::Write(const std::string& path, int root) const { WriteBytes(path, Bytes(root)); }

int MiniPdf::AddDocument(const std::vector<Page>& pages) {
  // The tree is reserved with an empty body so that each page can name it as /Parent before the
  // list of kids is known.
  const int tree = Add("");
  std::string kids;
  for (const Page& page : pages) {
    const int content = AddStream("", page.content);
    const int p = Add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                      std::to_string(page.width) + " " + std::to_string(page.height) + "] /Resources " +
                      page.resources + " /Contents " + std::to_string(content) + " 0 R >>");
    kids += std::to_string(p) + " 0 R ";
  }
  // /Count is pages.size(). With no pages, Kids is an empty array and Count is 0.
  Set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  return Add("<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace pdftest
