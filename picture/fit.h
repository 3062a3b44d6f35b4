// A picture of any size brought to the 320 x 256 of the BMP Table.
#pragma once

#include <string>

#include "bitmap/planar_image.h"
#include "picture/decode.h"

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

// What a decoder may reduce a picture to for this fit: still twice the
// resolution the frame shows it at.
DecodeRequest RequestForFit(PictureFit fit, DecodeRequest request = {});

// The 320 x 256 picture (three channels) from a picture of three channels,
// placed by its full size; false when there was no memory. Large pictures
// are first shrunk in place by an exact box filter to about twice the
// frame's resolution. A picture already 320 x 256 is returned unchanged.
bool FitPicture(Picture& picture, PictureFit fit, Rgb background, Picture* fitted);

}  // namespace kestrum
