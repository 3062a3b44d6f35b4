// Where a decoder puts the rows it reads: straight into the request's
// PictureRows, one row at a time, or into the picture it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/decode.h"

namespace kestrum {

// Either way the picture gets the shape's sizes and orientation; its pixels
// only when no PictureRows takes them. May throw std::bad_alloc.
class RowOutput {
 public:
  RowOutput(const DecodeRequest& request, Picture* picture)
      : rows_(request.rows), picture_(picture) {}
  // Before the first row; false when there is no memory for the picture.
  bool Begin(const RowsShape& shape);
  // The next row's width x channels bytes, to be filled, then handed on by Put.
  std::uint8_t* Next();
  void Put();
  // For a decoder that must hold the whole picture before its first row
  // (interlaced, run-length coded): room for all rows, handed on by PutAll.
  std::uint8_t* All();
  void PutAll();
  std::size_t stride() const { return stride_; }

 private:
  PictureRows* rows_;
  Picture* picture_;
  std::size_t stride_ = 0;
  int height_ = 0;
  bool bottomUp_ = false;  // Next and Put go from the last row up (not for All)
  int done_ = 0;
  std::vector<std::uint8_t> buffer_;  // a row, or all of them, on their way to rows_
};

}  // namespace kestrum
