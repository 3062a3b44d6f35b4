// A file's bytes held so that a part of them cannot be read: the pages that
// hold that part are made inaccessible, so that code which reads any byte of
// it faults at once and the test program dies of it (natively and under
// Wine alike; the sanitizers name the line that read). For the decoders'
// promise to read nothing past where they refuse or stop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/test_support.h"

namespace kestrum::test {

class FencedBytes {
 public:
  // A copy of file, placed so that byte `from` starts a page: the bytes from
  // there on, up to the last page boundary before `to`, cannot be read; with
  // `to` at the end of the file, nor can anything after it.
  FencedBytes(const Bytes& file, std::size_t from, std::size_t to);
  ~FencedBytes();
  FencedBytes(const FencedBytes&) = delete;
  FencedBytes& operator=(const FencedBytes&) = delete;

  const std::uint8_t* data() const { return base_ + offset_; }
  std::size_t size() const { return size_; }
  // How many of the file's bytes are fenced off.
  std::size_t fenced() const { return fenced_; }

 private:
  std::uint8_t* base_ = nullptr;  // the pages, mapped for this object alone
  std::size_t length_ = 0;
  std::size_t offset_ = 0;  // where the copy starts in them
  std::size_t size_ = 0;
  std::size_t fenced_ = 0;
};

// The platform's pages (fenced_bytes_posix.cpp, fenced_bytes_win.cpp):
// readable and writable when mapped; null when none could be had.
std::size_t PageSize();
std::uint8_t* MapPages(std::size_t length);
bool FencePages(std::uint8_t* start, std::size_t length);
void UnmapPages(std::uint8_t* base, std::size_t length);

}  // namespace kestrum::test
