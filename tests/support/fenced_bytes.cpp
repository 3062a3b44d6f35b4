// The layout of a fenced copy; the pages come from the platform's file.
#include "tests/support/fenced_bytes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kestrum::test {

FencedBytes::FencedBytes(const Bytes& file, std::size_t from, std::size_t to) : size_(file.size()) {
  if (from > to || to > file.size()) throw std::invalid_argument("fence beyond the file");
  const std::size_t page = PageSize();
  offset_ = (page - from % page) % page;
  // One page more than the copy needs, so that a read past its end faults too.
  length_ = (offset_ + size_ + page - 1) / page * page + page;
  base_ = MapPages(length_);
  if (!base_) throw std::runtime_error("no pages for the fenced bytes");
  std::memcpy(base_ + offset_, file.data(), size_);
  const std::size_t start = offset_ + from;
  const std::size_t end = to == size_ ? length_ : (offset_ + to) / page * page;
  if (end > start) {
    if (!FencePages(base_ + start, end - start)) {
      UnmapPages(base_, length_);
      throw std::runtime_error("the fence could not be set");
    }
    fenced_ = std::min(end, offset_ + size_) - start;
  }
}

FencedBytes::~FencedBytes() {
  UnmapPages(base_, length_);
}

}  // namespace kestrum::test
