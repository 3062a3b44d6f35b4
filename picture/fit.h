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

// What a decoder may reduce a picture to for this fit: still 7/4 of the
// resolution the frame shows it at.
DecodeRequest RequestForFit(PictureFit fit, DecodeRequest request = {});

// The 320 x 256 picture (three channels) from a picture (three channels,
// or four over the background), placed by its full size; false when there
// was no memory. A picture already 320 x 256 is returned unchanged. The
// resampling is Catmull-Rom's bicubic on the stored values in fixed point,
// after whole blocks of pixels are averaged down to about twice the
// frame's resolution, so every processor gives the same bytes.
bool FitPicture(Picture& picture, PictureFit fit, Rgb background, Picture* fitted);

// A picture file decoded straight into the fit (not kNone), row by row
// where its format allows, over the background and turned by its
// orientation (unless the request says not to): the decoded picture is the
// 320 x 256 frame, and its memory a few of the file's rows, not its pixels.
Decoded DecodeFitted(const std::uint8_t* data, std::size_t size, PictureFit fit, Rgb background,
                     DecodeRequest request = {});

}  // namespace kestrum
