// A picture's rows brought straight to the 320 x 256 frame as a decoder
// gives them: put over the background, averaged in blocks, resampled by the
// fixed-point Catmull-Rom filter and turned by the picture's orientation,
// with only the rows and columns the frame shows worked on and no more than
// a few rows held.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/decode.h"
#include "picture/fit.h"
#include "picture/resample.h"

namespace kestrum {

class FitRows : public PictureRows {
 public:
  // fit must not be kNone; orient: whether the rows' orientation is applied.
  FitRows(PictureFit fit, Rgb background, bool orient)
      : fit_(fit), background_(background), orient_(orient) {}
  bool Begin(const RowsShape& shape) override;
  void Row(std::uint8_t* pixels) override;
  bool begun() const { return begun_; }
  // The frame, once every row has come; false when rows are missing. Its
  // fullWidth x fullHeight are the picture's size as shown.
  bool Finish(Picture* fitted);

 private:
  void Emit(int shrunkRow);

  PictureFit fit_;
  Rgb background_;
  bool orient_;
  bool begun_ = false;
  RowsShape shape_;
  int orientation_ = 1;
  FitPlacement place_;
  AxisPlan x_, y_;                           // in the rows' own orientation
  int row_ = 0;                              // rows received
  int out_ = 0;                              // output rows done
  std::vector<std::uint8_t> rgb_;            // a row over the background
  std::vector<std::uint32_t> sums_;          // the blocks of the current block row
  std::vector<std::uint8_t> means_;          // their means
  std::vector<std::int16_t> ring_;           // the last taps rows of the horizontal pass
  std::vector<std::uint8_t> shown_;          // the output, before it is turned
  std::vector<const std::int16_t*> window_;  // the rows one output row weighs
};

}  // namespace kestrum
