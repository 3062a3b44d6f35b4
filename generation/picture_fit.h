// A picture of any size brought to the 320 x 256 of the BMP Table.
#pragma once

#include <string>

#include "generation/picture.h"

namespace kestrum {

enum class PictureFit {
  kNone,     // the picture must be 320 x 256 already
  kStretch,  // scaled to 320 x 256, the aspect ratio given up
  kContain,  // scaled to fit inside, centred, the rest filled with the background
  kCover,    // scaled to fill, centred, what sticks out cropped
};

// The fit named on the command line ("stretch", "contain", "cover").
bool ParsePictureFit(const std::string& name, PictureFit* fit);

// Where a picture lands in the 320 x 256 frame under contain (and, for
// cover, which part of it is shown), in pixels and in fractions of the
// picture's own size.
struct FitPlacement {
  int left = 0, top = 0, width = kBmpWidth, height = kBmpHeight;  // in the frame
  float s0 = 0, t0 = 0, s1 = 1, t1 = 1;                           // of the picture
};
FitPlacement PlaceForFit(int width, int height, PictureFit fit);

// The 320 x 256 picture; false when resampling found no memory. A picture
// already 320 x 256 is returned unchanged under every fit.
bool FitPicture(const RgbPicture& picture, PictureFit fit, Rgb background, RgbPicture* fitted);

}  // namespace kestrum
