// PdfMemStream: a PdfOutputStream that keeps its bytes in memory in equal blocks, as the data of PDF
// streams (content streams, images, font files) until the document is written; it can copy itself to
// another stream plainly or compressed with Flate (zlib format).
#pragma once

#include <memory>
#include <vector>

#include "pdflib/PdfOutputStream.h"

class PdfEncrypt;  // reserved encryption context: always null, nothing is encrypted

class PdfMemStream : public PdfOutputStream {
 public:
  // An empty stream with blocks of blockSize bytes; a block size below 1 throws code -5.
  explicit PdfMemStream(int blockSize);
  ~PdfMemStream() override;

  // Appends count bytes and returns count. A new block is made only when bytes remain to go into it.
  int Write(const char* data, int count) override;

  // The bytes held: 0 without blocks, else (blocks - 1) * block size + the fill of the last block.
  int GetSize() const;
  int GetBlockSize() const { return blockSize_; }
  // The number of blocks held.
  int GetBlockCount() const { return static_cast<int>(blocks_.size()); }

  // Writes every byte held to out, in order, and returns the count written (0 when empty).
  int WriteTo(PdfOutputStream& out, PdfEncrypt* encrypt = nullptr) const;
  // Writes the bytes compressed with zlib (default level, zlib format) to out and returns the compressed
  // byte count. A null out throws code -9 "ERROR: write to stream. Output stream is NULL."; a zlib failure
  // throws code -8 with zlib's result. An empty stream gives the compressed form of no bytes.
  int WriteDeflatedTo(PdfOutputStream* out, PdfEncrypt* encrypt = nullptr) const;

  // Frees every block; the next write starts a new first block. The total of bytes written stays.
  void Clear();
  // A new stream, owned by the caller, with the same block size and the same bytes.
  std::unique_ptr<PdfMemStream> Duplicate() const;
  // The block at index and, through length, the bytes it holds (the fill for the last block, the block
  // size for any other). Null with length untouched when there is no block; null with length set to the
  // block size for an index outside the blocks. The pointer stays valid until the next Write or Clear.
  const char* GetBlock(int index, int* length) const;

 private:
  int blockSize_;
  int fill_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
};
