// The texts that tell the user why a bitmap gives no BMP Table, and the one
// decision, shared by the dialog and the command line, of whether a
// conversion's image may be written.
#include "bitmap/bmp_refusal.h"

#include <cstdint>

namespace kestrum {

namespace {

// Turns the result of a conversion into a verdict and, when it is negative, a sentence for the
// user. AcceptConversion looks at the outcome first: a failed open or read takes its text from the
// file error, while a refused bitmap goes to BmpRefusalText, which words the reason from the
// header fields. Count joins a number to its noun, so 1 gives "1 pixel" and 0 gives "0 pixels".
// Nothing is kept between calls.
std::string Count(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string BmpRefusalText(BmpRefusal refusal, std::size_t headerBytes, const BmpInfoHeader& info,
                           const std::string& path) {
  const std::string name = path.empty() ? "an unnamed file" : path;
  const std::string lead = name + " cannot be converted: ";
  const std::string need = "; a BMP Table needs a 320 x 256 bitmap.";
  const std::string resave = "re-save it as an uncompressed 24-bit bitmap";
  switch (refusal) {
    case BmpRefusal::kNone:
      return {};
    case BmpRefusal::kTooShort:
      return lead + "it holds only " +
             Count(static_cast<std::int64_t>(headerBytes), "byte", "bytes") +
             ", too few for the 54 bytes of its headers.";
    case BmpRefusal::kWidth:
      return lead + "it is " + Count(BmpWidth(info), "pixel", "pixels") + " wide" + need;
    case BmpRefusal::kHeight:
      // A negative height means the rows are stored top first, so the text gives its magnitude:
      // -200 reads "200 pixels high". It is widened to 64 bits before the sign is changed, because
      // -2147483648 has no positive 32-bit counterpart.
      if (BmpHeight(info) < 0)
        return lead + "it is stored top-down and " +
               Count(-static_cast<std::int64_t>(BmpHeight(info)), "pixel", "pixels") + " high" +
               need;
      return lead + "it is " + Count(BmpHeight(info), "pixel", "pixels") + " high" + need;
    case BmpRefusal::kTopDown:
      return lead + "it is stored top-down (height -256); a BMP Table needs a bottom-up bitmap.";
    case BmpRefusal::kCompression: {
      const std::uint32_t compression = BmpCompression(info);
      const std::string kind =
          compression == 3 ? ", colour bit fields, as pictures with transparency are often saved"
                           : "";
      return lead + "it is compressed (compression " + std::to_string(compression) + kind +
             "); a BMP Table needs an uncompressed bitmap: " + resave + ".";
    }
    case BmpRefusal::kCoreHeader:
      return lead + "its information header is " + std::to_string(BmpInfoSize(info)) +
             " bytes long, an old kind of bitmap whose sizes this conversion cannot read; a BMP "
             "Table needs a Windows 24-bit bitmap (40-byte information header or longer) of 320 x "
             "256 pixels: " +
             resave + ".";
  }
  // Reached by a value outside the enumeration. The switch has no default, so a compiler can warn
  // when a new refusal lacks its text.
  return {};
}

// Writes *why just before returning false; on true it keeps whatever the caller had there.
bool AcceptConversion(const BmpConversion& conversion, const BmpInfoHeader& info,
                      const std::string& name, BmpRejection* why) {
  switch (conversion.outcome) {
    case BmpOutcome::kNotOpened:
      *why = {true, FileErrorText(conversion.openError, name)};
      return false;
    case BmpOutcome::kReadError:
      // A failed read leaves no image worth writing, as a failed open does.
      *why = {true, FileErrorText(conversion.readError, name)};
      return false;
    case BmpOutcome::kRefused:
      *why = {false, BmpRefusalText(conversion.refusal, conversion.headerBytes, info, name)};
      return false;
    case BmpOutcome::kConverted:
    // An early end still leaves an image to write; BitmapWarnings reports the shortage.
    case BmpOutcome::kEndOfFile:
      break;
  }
  return true;
}

}  // namespace kestrum
