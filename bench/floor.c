/* The floors for kestrum-cli's small commands as whole processes: static C
 * programs that do the same system calls as the command and nothing else.
 *   bmp_floor BITMAP OUT            one read() of the bitmap, one write() of
 *                                   the 245,760 bytes behind its 54 header
 *                                   bytes into OUT, converting nothing
 *   bmp_floor --durable BITMAP OUT  the same written as kestrum-cli replaces
 *                                   OUT: into a new file beside OUT, flushed
 *                                   with fsync() and renamed over OUT
 *   bmp_floor --table OUT           4,096 bytes replaced in OUT the same
 *                                   durable way (the floor of table0)
 *   bmp_floor --read FILE           one read() of FILE and one line about it
 *                                   on standard output (the floor of info) */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHeaders = 54, kPlanes = 245760, kTable = 4096, kLargest = 1 << 20 };

static unsigned char buffer[kLargest];

static int Usage(void) {
  fputs("usage: bmp_floor [--durable] BITMAP OUT | --table OUT | --read FILE\n", stderr);
  return 2;
}

/* Reads up to size bytes of path into buffer; the count, or -1. */
static ssize_t ReadFile(const char* path, size_t size) {
  int in = open(path, O_RDONLY);
  if (in < 0) return -1;
  ssize_t got = read(in, buffer, size);
  close(in);
  return got;
}

static int WritePlain(const char* path, const unsigned char* bytes, size_t size) {
  int out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || write(out, bytes, size) != (ssize_t)size) return 1;
  return close(out) == 0 ? 0 : 1;
}

/* A new file in OUT's folder, flushed, then renamed over OUT. */
static int WriteDurable(const char* path, const unsigned char* bytes, size_t size) {
  char temporary[4096];
  const char* slash = strrchr(path, '/');
  int folder = slash ? (int)(slash - path + 1) : 0;
  if (snprintf(temporary, sizeof temporary, "%.*s.bmp_floor-XXXXXX", folder, path) >=
      (int)sizeof temporary)
    return 1;
  int out = mkstemp(temporary);
  if (out < 0) return 1;
  if (fchmod(out, 0644) != 0 || write(out, bytes, size) != (ssize_t)size || fsync(out) != 0 ||
      close(out) != 0 || rename(temporary, path) != 0) {
    unlink(temporary);
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--table") == 0) {
    for (int i = 0; i < kTable; ++i) buffer[i] = (unsigned char)(i * 7);
    return WriteDurable(argv[2], buffer, kTable);
  }
  if (argc == 3 && strcmp(argv[1], "--read") == 0) {
    ssize_t got = ReadFile(argv[2], sizeof buffer);
    if (got < 0) return 1;
    printf("%s: %zd bytes, first byte %u\n", argv[2], got, got ? buffer[0] : 0u);
    return fflush(stdout) == 0 ? 0 : 1;
  }
  const int durable = argc == 4 && strcmp(argv[1], "--durable") == 0;
  if (argc != 3 && !durable) return Usage();
  const char* bitmap = argv[argc - 2];
  const char* out = argv[argc - 1];
  if (ReadFile(bitmap, kHeaders + kPlanes) != kHeaders + kPlanes) return 1;
  return durable ? WriteDurable(out, buffer + kHeaders, kPlanes)
                 : WritePlain(out, buffer + kHeaders, kPlanes);
}
