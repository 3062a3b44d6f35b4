// The crop of cover is worked out in integers from the picture's full size
// (its shown part is a 5:4 window at the centre), mapped onto the rows'
// own axes (a quarter turn swaps them; mirroring leaves a centred window
// where it is) and onto the decoded scale. Rows outside the planned ranges
// are dropped as they come.
#include "picture/fit_rows.h"

#include <algorithm>
#include <utility>

#include "picture/orientation.h"

namespace kestrum {

namespace {

// One axis's shown part, in 1/65536 of the full picture's pixels.
struct Span {
  std::int64_t start = 0, length = 0;
};

// The part shown on each axis of a picture of width x height as shown.
void ShownSpans(long long width, long long height, PictureFit fit, Span* x, Span* y) {
  *x = Span{0, width * kPositionOne};
  *y = Span{0, height * kPositionOne};
  if (fit != PictureFit::kCover) return;
  if (width * kBmpHeight > height * kBmpWidth) {
    x->length = height * kBmpWidth * kPositionOne / kBmpHeight;
    x->start = (width * kPositionOne - x->length) / 2;
  } else {
    y->length = width * kBmpHeight * kPositionOne / kBmpWidth;
    y->start = (height * kPositionOne - y->length) / 2;
  }
}

// A span of the full size onto decoded pixels of the same axis.
Span Scaled(Span s, int decoded, int full) {
  if (decoded == full) return s;
  return Span{s.start * decoded / full, s.length * decoded / full};
}

}  // namespace

bool FitRows::Begin(const RowsShape& shape) {
  if (shape.width <= 0 || shape.height <= 0 || (shape.channels != 3 && shape.channels != 4))
    return false;
  shape_ = shape;
  orientation_ = orient_ ? shape.orientation : 1;
  // Rows that come bottom first are a picture upside down: the orientation
  // that shows it is the one that shows the picture, after a flip.
  static const int kAfterFlip[9] = {0, 4, 3, 2, 1, 6, 5, 8, 7};
  if (shape.bottomUp) orientation_ = kAfterFlip[orientation_];
  const int fullWidth = shape.fullWidth > 0 ? shape.fullWidth : shape.width;
  const int fullHeight = shape.fullHeight > 0 ? shape.fullHeight : shape.height;
  const bool swap = SwapsSides(orientation_);
  const int shownWidth = swap ? fullHeight : fullWidth;
  const int shownHeight = swap ? fullWidth : fullHeight;
  place_ = PlaceForFit(shownWidth, shownHeight, fit_);
  Span shownX, shownY;
  ShownSpans(shownWidth, shownHeight, fit_, &shownX, &shownY);
  if (swap) std::swap(shownX, shownY);
  const Span sx = Scaled(shownX, shape.width, fullWidth);
  const Span sy = Scaled(shownY, shape.height, fullHeight);
  x_ = PlanRowAxis(shape.width, sx.start, sx.length, swap ? place_.height : place_.width);
  y_ = PlanAxis(shape.height, sy.start, sy.length, swap ? place_.width : place_.height);

  const std::size_t read = static_cast<std::size_t>(x_.end - x_.first) * 3;
  const std::size_t blocks = static_cast<std::size_t>(x_.blocks) * 3;
  const std::size_t out = static_cast<std::size_t>(x_.outputs) * 3;
  if (shape.channels == 4) rgb_.resize(read);
  if (x_.block > 1 || y_.block > 1) {
    sums_.resize(blocks);
    means_.resize(blocks);
  }
  ring_.resize(out * static_cast<std::size_t>(y_.taps));
  window_.resize(static_cast<std::size_t>(y_.taps));
  shown_.resize(out * static_cast<std::size_t>(y_.outputs));
  row_ = out_ = 0;
  begun_ = true;
  return true;
}

void FitRows::Row(std::uint8_t* pixels) {
  const int r = row_++;
  if (!begun_ || r < y_.first || r >= y_.end || out_ >= y_.outputs) return;
  const int block = y_.BlockOf(r);
  // Block rows before the first output's window, or after the last's, are never used.
  if (block < y_.start.front() || block >= y_.start.back() + y_.taps) return;
  const std::uint8_t* rgb = pixels + static_cast<std::size_t>(x_.first) * shape_.channels;
  if (shape_.channels == 4) {
    CompositeRow(rgb, static_cast<std::size_t>(x_.end - x_.first), background_, rgb_.data());
    rgb = rgb_.data();
  }
  const std::size_t out = static_cast<std::size_t>(x_.outputs) * 3;
  std::int16_t* target = &ring_[static_cast<std::size_t>(block % y_.taps) * out];
  if (sums_.empty()) {
    ResampleRow(x_, rgb, target);
  } else {
    const int rows = y_.BlockSize(block);
    const int inBlock = r - y_.BlockStart(block);
    if (inBlock == 0) std::fill(sums_.begin(), sums_.end(), 0);
    AddBlocks(x_, rgb, sums_.data());
    if (inBlock != rows - 1) return;
    BlockMeans(x_, rows, sums_.data(), means_.data());
    ResampleRow(x_, means_.data(), target);
  }
  Emit(block);
}

// Every output row whose window ends at or before the block row just made.
void FitRows::Emit(int shrunkRow) {
  const std::size_t out = static_cast<std::size_t>(x_.outputs) * 3;
  const int taps = y_.taps;
  while (out_ < y_.outputs) {
    const int start = y_.start[static_cast<std::size_t>(out_)];
    if (start + taps - 1 > shrunkRow) return;
    for (int t = 0; t < taps; ++t)
      window_[static_cast<std::size_t>(t)] =
          &ring_[static_cast<std::size_t>((start + t) % taps) * out];
    ResampleColumn(window_.data(), &y_.weights[static_cast<std::size_t>(out_) * taps], taps, out,
                   &shown_[static_cast<std::size_t>(out_) * out]);
    ++out_;
  }
}

bool FitRows::Finish(Picture* fitted) {
  if (!begun_ || out_ < y_.outputs) return false;
  Picture shown;
  shown.width = x_.outputs;
  shown.height = y_.outputs;
  shown.channels = 3;
  shown.pixels = std::move(shown_);
  shown.orientation = orientation_;
  Orient(shown);
  fitted->width = fitted->fullWidth = kBmpWidth;
  fitted->height = fitted->fullHeight = kBmpHeight;
  fitted->channels = 3;
  fitted->orientation = 1;
  constexpr std::size_t kStride = kBmpWidth * 3;
  fitted->pixels.resize(kStride * kBmpHeight);
  for (std::size_t i = 0; i < fitted->pixels.size(); i += 3) {
    fitted->pixels[i] = background_.red;
    fitted->pixels[i + 1] = background_.green;
    fitted->pixels[i + 2] = background_.blue;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(place_.width) * 3;
  for (int y = 0; y < place_.height; ++y)
    std::copy_n(&shown.pixels[static_cast<std::size_t>(y) * rowBytes], rowBytes,
                &fitted->pixels[static_cast<std::size_t>(place_.top + y) * kStride +
                                static_cast<std::size_t>(place_.left) * 3]);
  return true;
}

}  // namespace kestrum
