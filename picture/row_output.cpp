// The picture's own pixels when it is kept; else a row (or, for All, the
// whole picture) of scratch, handed to the PictureRows row by row.
#include "picture/row_output.h"

namespace kestrum {

bool RowOutput::Begin(const RowsShape& shape) {
  Picture& p = *picture_;
  p.width = shape.width;
  p.height = shape.height;
  p.channels = shape.channels;
  p.fullWidth = shape.fullWidth;
  p.fullHeight = shape.fullHeight;
  p.orientation = shape.orientation;
  stride_ = static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.channels);
  height_ = shape.height;
  bottomUp_ = shape.bottomUp;
  done_ = 0;
  if (!rows_) {
    p.pixels.resize(stride_ * static_cast<std::size_t>(shape.height));
    return true;
  }
  if (!rows_->Begin(shape)) return false;
  buffer_.resize(stride_);
  return true;
}

std::uint8_t* RowOutput::Next() {
  if (!rows_) {
    const int y = bottomUp_ ? height_ - 1 - done_ : done_;
    return picture_->pixels.data() + static_cast<std::size_t>(y) * stride_;
  }
  return buffer_.data();
}

void RowOutput::Put() {
  if (done_ >= height_) return;
  if (rows_) rows_->Row(buffer_.data());
  ++done_;
}

std::uint8_t* RowOutput::All() {
  if (!rows_) return picture_->pixels.data();
  buffer_.resize(stride_ * static_cast<std::size_t>(height_));
  return buffer_.data();
}

void RowOutput::PutAll() {
  if (rows_)
    for (; done_ < height_; ++done_)
      rows_->Row(buffer_.data() + static_cast<std::size_t>(done_) * stride_);
  done_ = height_;
}

}  // namespace kestrum
