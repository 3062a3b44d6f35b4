/* The floor for one bitmap conversion as a whole process: a static C program
 * that reads the bitmap in one read() and writes the 245,760 bytes behind its
 * 54 header bytes in one write(), converting nothing.
 *   bmp_floor BITMAP OUT */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum { kHeaders = 54, kPlanes = 245760 };

static unsigned char buffer[kHeaders + kPlanes];

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: bmp_floor BITMAP OUT\n", stderr);
    return 2;
  }
  int in = open(argv[1], O_RDONLY);
  if (in < 0 || read(in, buffer, sizeof buffer) != (ssize_t)sizeof buffer) return 1;
  close(in);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || write(out, buffer + kHeaders, kPlanes) != kPlanes) return 1;
  return close(out) == 0 ? 0 : 1;
}
