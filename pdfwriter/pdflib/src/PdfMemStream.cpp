// PdfMemStream: block storage and Flate output.
#include "pdflib/PdfMemStream.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "pdflib/PdfException.h"

PdfMemStream::PdfMemStream(int blockSize) : blockSize_(blockSize) {
  // The block size is fixed for the life of the stream; a size below 1 would leave no room to copy
  // into.
  if (blockSize < 1)
    throw PdfException(kPdfErrInvalid, "ERROR: PdfMemStream invalid block size[%d].", blockSize);
}

PdfMemStream::~PdfMemStream() = default;

int PdfMemStream::Write(const char* data, int count) {
  if (count <= 0) return 0;
  if (data == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfMemStream::Write --data is null.");
  // The check keeps GetSize within the int range; it is written as a subtraction so the test
  // itself cannot overflow.
  if (GetSize() > INT_MAX - count) {
    throw PdfException(kPdfErrAlloc, "ERROR: PdfMemStream::Write --stream is full.");
  }
  // The first block is allocated only on the first non-empty write.
  if (blocks_.empty()) {
    blocks_.push_back(std::make_unique<char[]>(static_cast<std::size_t>(blockSize_)));
    fill_ = 0;
  }
  int left = count;
  const char* from = data;
  // With a block size of 4, a fill of 3 and 6 bytes to write: 1 byte ends the current block, 4
  // bytes fill a new block, and 1 byte starts a third block, leaving fill_ at 1. A write that ends
  // exactly at a block's end leaves that block full, and the next write opens a new one.
  while (left > 0) {
    int room = blockSize_ - fill_;
    if (room < left) {
      std::memcpy(blocks_.back().get() + fill_, from, static_cast<std::size_t>(room));
      from += room;
      left -= room;
      blocks_.push_back(std::make_unique<char[]>(static_cast<std::size_t>(blockSize_)));
      fill_ = 0;
    } else {
      std::memcpy(blocks_.back().get() + fill_, from, static_cast<std::size_t>(left));
      fill_ += left;
      left = 0;
    }
  }
  AddTotal(count);
  return count;
}

int PdfMemStream::GetSize() const {
  if (blocks_.empty()) return 0;
  // Every block but the last is full. For example, 3 blocks of 4 with fill_ 1 hold 9 bytes.
  return static_cast<int>(blocks_.size() - 1) * blockSize_ + fill_;
}

int PdfMemStream::WriteTo(PdfOutputStream& out, PdfEncrypt*) const {
  int written = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    // Only the last block is partial, so it writes fill_ bytes; the result is the sum of what
    // out.Write returned.
    int n = i + 1 < blocks_.size() ? blockSize_ : fill_;
    if (n > 0) written += out.Write(blocks_[i].get(), n);
  }
  return written;
}

namespace {

// Ends the zlib stream on every way out of WriteDeflatedTo.
struct DeflateGuard {
  z_stream* stream;
  // deflateEnd runs on every exit, including the throws after a successful deflateInit.
  ~DeflateGuard() { deflateEnd(stream); }
};

}  // namespace

int PdfMemStream::WriteDeflatedTo(PdfOutputStream* out, PdfEncrypt*) const {
  if (out == nullptr) throw PdfException(kPdfErrNull, "ERROR: write to stream. Output stream is NULL.");
  // The output buffer has the block size; the drain lambda empties it whenever deflate fills it.
  std::unique_ptr<unsigned char[]> buffer =
      std::make_unique<unsigned char[]>(static_cast<std::size_t>(blockSize_));
  z_stream z{};
  int rc = deflateInit(&z, Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw PdfException(kPdfErrCompress, "ERROR: PdfMemStream --deflateInit_ returns %d.", rc);
  DeflateGuard guard{&z};
  int written = 0;
  auto drain = [&](bool all) {
    // Writes the output buffer when it is full (or, at the end, whatever it holds) and starts it over.
    int used = blockSize_ - static_cast<int>(z.avail_out);
    // During compression, only a full buffer is written, so the output goes out in block-sized
    // pieces; the final call writes the partial rest.
    if (used > 0 && (all || z.avail_out == 0)) {
      written += out->Write(reinterpret_cast<const char*>(buffer.get()), used);
      z.next_out = buffer.get();
      z.avail_out = static_cast<uInt>(blockSize_);
    }
  };
  z.next_out = buffer.get();
  z.avail_out = static_cast<uInt>(blockSize_);
  // The full blocks are fed with Z_NO_FLUSH. The last, partial block is held back for the Z_FINISH
  // loop below.
  std::size_t last = blocks_.empty() ? 0 : blocks_.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(blocks_[i].get());
    z.avail_in = static_cast<uInt>(blockSize_);
    while (z.avail_in > 0) {
      rc = deflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK) throw PdfException(kPdfErrCompress, "ERROR: PdfMemStream --deflate returns %d.", rc);
      drain(false);
    }
  }
  // An empty stream still goes through Z_FINISH and yields a complete but empty zlib stream.
  z.next_in = blocks_.empty() ? nullptr : reinterpret_cast<Bytef*>(blocks_[last].get());
  z.avail_in = blocks_.empty() ? 0 : static_cast<uInt>(fill_);
  // Z_FINISH is repeated until Z_STREAM_END, because the compressed tail can exceed one buffer;
  // draining after each call frees room for the next.
  for (;;) {
    rc = deflate(&z, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      throw PdfException(kPdfErrCompress, "ERROR: PdfMemStream --deflate returns %d.", rc);
    }
    drain(false);
    if (rc == Z_STREAM_END) break;
  }
  // This writes what remains in the buffer after the stream has ended.
  drain(true);
  return written;
}

void PdfMemStream::Clear() {
  // Freeing every block brings GetSize back to 0, and the next write allocates a fresh first
  // block.
  blocks_.clear();
  fill_ = 0;
}

std::unique_ptr<PdfMemStream> PdfMemStream::Duplicate() const {
  // The copy gets the same block size, so WriteTo reproduces the same block layout and fill.
  auto copy = std::make_unique<PdfMemStream>(blockSize_);
  WriteTo(*copy);
  return copy;
}

const char* PdfMemStream::GetBlock(int index, int* length) const {
  // An empty stream gives null and leaves length untouched. An index out of range gives null with
  // length set to the block size. A valid index gives fill_ for the last block and the block size
  // for the others.
  if (blocks_.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(blocks_.size())) {
    if (length != nullptr) *length = blockSize_;
    return nullptr;
  }
  if (length != nullptr) *length = index + 1 == static_cast<int>(blocks_.size()) ? fill_ : blockSize_;
  return blocks_[static_cast<std::size_t>(index)].get();
}
