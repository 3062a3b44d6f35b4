// stb_image_write's encoders, compiled once; kestrum-cli preview and compare write PNG
// through a callback, never through stdio.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
