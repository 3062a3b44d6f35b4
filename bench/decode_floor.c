/* The decode floor of a batch of pictures: every PNG decoded row by row by
 * libpng with the transforms kestrum-cli asks for (palettes and grey widened,
 * 16 bits scaled to 8, grey to RGB), every JPEG by libjpeg-turbo at the scale
 * 1/N given, the rows thrown away. Nothing is fitted, composited or written:
 * what is left of kestrum-cli's time above this is its own.
 *   decode_floor N PICTURE...   (N: 1, 2, 4 or 8, the JPEGs' scale) */
#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
/* jpeglib.h needs size_t and FILE declared before it. */
#include <jpeglib.h>
#include <png.h>

static unsigned long touched; /* one byte of every row, so no row is skipped */

static int DecodePng(FILE* in) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  unsigned char* volatile row = NULL; /* set after setjmp, read after its longjmp */
  if (!info || setjmp(png_jmpbuf(png))) {
    free(row);
    png_destroy_read_struct(&png, &info, NULL);
    return 1;
  }
  png_init_io(png, in);
  png_set_sig_bytes(png, 8); /* main read the signature */
  png_read_info(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  row = malloc(png_get_rowbytes(png, info));
  if (!row) png_error(png, "out of memory");
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row, NULL);
      touched += row[0];
    }
  png_read_end(png, NULL);
  free(row);
  png_destroy_read_struct(&png, &info, NULL);
  return 0;
}

struct JpegError {
  struct jpeg_error_mgr manager;
  jmp_buf back;
};

static void LeaveJpeg(j_common_ptr cinfo) {
  longjmp(((struct JpegError*)cinfo->err)->back, 1);
}

static int DecodeJpeg(FILE* in, unsigned scale) {
  struct jpeg_decompress_struct cinfo;
  struct JpegError error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = LeaveJpeg;
  if (setjmp(error.back)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, in);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  cinfo.scale_num = 1;
  cinfo.scale_denom = scale;
  jpeg_start_decompress(&cinfo);
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE,
                                               cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, rows, 1);
    touched += rows[0][0];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

int main(int argc, char** argv) {
  const unsigned scale = argc > 1 ? (unsigned)atoi(argv[1]) : 0;
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) {
    fputs("usage: decode_floor 1|2|4|8 PICTURE...\n", stderr);
    return 2;
  }
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    FILE* in = fopen(argv[i], "rb");
    unsigned char magic[8] = {0};
    const int png = in && fread(magic, 1, 8, in) == 8 && png_sig_cmp(magic, 0, 8) == 0;
    if (in && !png) rewind(in);
    const int bad = !in || (png ? DecodePng(in) : DecodeJpeg(in, scale));
    if (bad) fprintf(stderr, "decode_floor: %s: not decoded\n", argv[i]);
    failed |= bad;
    if (in) fclose(in);
  }
  return failed || touched == 1; /* touched is read, so the rows are made */
}
