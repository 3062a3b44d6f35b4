// stb_image_resize's resampler, compiled once.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
