/* Runs whole processes in turn, one run of each command and then the next
 * round, so that every command meets the same load; prints for each the
 * median and the quartiles of its wall time, its median CPU time and its page
 * faults (from wait4's rusage), and the ratio of its median to the first
 * command's. The order of the commands changes from round to round.
 * Standard output and standard error go to /dev/null.
 *   bench_interleave ROUNDS WARMUP NAME=COMMAND... (a command's words are
 *   split at spaces; a word A|B is A in even rounds and B in odd ones, so
 *   that a command can write other bytes into the same OUT each round);
 *   NAME@FILE=COMMAND removes FILE before each run of the command, so that
 *   each run writes a new OUT */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxCommands = 16, kMaxWords = 32 };

struct Command {
  const char* name;
  const char* removed;  // before each run, or null
  char* words[kMaxWords + 1];
  double* wall;
  double* cpu;
  long* faults;
};

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int CompareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static int CompareLongs(const void* a, const void* b) {
  const long x = *(const long*)a, y = *(const long*)b;
  return (x > y) - (x < y);
}

/* One run in round; 0 when it ran and exited 0. */
static int RunOnce(struct Command* c, int round, posix_spawn_file_actions_t* quiet, double* wall,
                   double* cpu, long* faults) {
  char* words[kMaxWords + 1];
  static char chosen[kMaxWords][4096];
  for (int i = 0;; ++i) {
    words[i] = c->words[i];
    if (!words[i]) break;
    const char* bar = strchr(words[i], '|');
    if (!bar) continue;
    const int even = (round & 1) == 0;
    const int length = even ? (int)(bar - words[i]) : (int)strlen(bar + 1);
    snprintf(chosen[i], sizeof chosen[i], "%.*s", length, even ? words[i] : bar + 1);
    words[i] = chosen[i];
  }
  if (c->removed) unlink(c->removed);
  pid_t pid;
  const double start = Now();
  if (posix_spawn(&pid, words[0], quiet, NULL, words, environ) != 0) return -1;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  *wall = Now() - start;
  *cpu = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6 +
         (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec * 1e-6;
  *faults = usage.ru_minflt + usage.ru_majflt;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: bench_interleave ROUNDS WARMUP NAME=COMMAND...\n", stderr);
    return 2;
  }
  const int rounds = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  const int count = argc - 3;
  if (rounds < 1 || warmup < 0 || count > kMaxCommands) return 2;
  struct Command commands[kMaxCommands];
  for (int i = 0; i < count; ++i) {
    char* pair = argv[3 + i];
    char* equals = strchr(pair, '=');
    if (!equals) {
      fprintf(stderr, "bench_interleave: '%s' is not NAME=COMMAND\n", pair);
      return 2;
    }
    *equals = '\0';
    commands[i].name = pair;
    char* at = strchr(pair, '@');
    commands[i].removed = at ? at + 1 : NULL;
    if (at) *at = '\0';
    int words = 0;
    for (char* word = strtok(equals + 1, " "); word && words < kMaxWords; word = strtok(NULL, " "))
      commands[i].words[words++] = word;
    commands[i].words[words] = NULL;
    commands[i].wall = calloc((size_t)rounds, sizeof(double));
    commands[i].cpu = calloc((size_t)rounds, sizeof(double));
    commands[i].faults = calloc((size_t)rounds, sizeof(long));
    if (!words || !commands[i].wall || !commands[i].cpu || !commands[i].faults) return 2;
  }
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  /* Each round runs the commands in another order (a fixed sequence of
   * shuffles): a command run first in every round came out 2 to 4 % slower
   * than the same command run later. */
  int order[kMaxCommands];
  for (int i = 0; i < count; ++i) order[i] = i;
  unsigned long long state = 0x9E3779B97F4A7C15ull;
  for (int round = -warmup; round < rounds; ++round) {
    for (int k = count - 1; k > 0; --k) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      const int j = (int)(state % (unsigned long long)(k + 1));
      const int t = order[k];
      order[k] = order[j], order[j] = t;
    }
    for (int n = 0; n < count; ++n) {
      const int i = order[n];
      double wall, cpu;
      long faults;
      if (RunOnce(&commands[i], round, &quiet, &wall, &cpu, &faults) != 0) {
        fprintf(stderr, "bench_interleave: %s failed\n", commands[i].name);
        return 1;
      }
      if (round < 0) continue;
      commands[i].wall[round] = wall;
      commands[i].cpu[round] = cpu;
      commands[i].faults[round] = faults;
    }
  }
  double first = 0;
  printf("%-24s %10s %10s %10s %10s %7s %7s\n", "command", "median ms", "q1 ms", "q3 ms", "cpu ms",
         "faults", "ratio");
  for (int i = 0; i < count; ++i) {
    struct Command* c = &commands[i];
    qsort(c->wall, (size_t)rounds, sizeof(double), CompareDoubles);
    qsort(c->cpu, (size_t)rounds, sizeof(double), CompareDoubles);
    qsort(c->faults, (size_t)rounds, sizeof(long), CompareLongs);
    const double median = c->wall[rounds / 2];
    if (i == 0) first = median;
    printf("%-24s %10.3f %10.3f %10.3f %10.3f %7ld %7.2f\n", c->name, median * 1e3,
           c->wall[rounds / 4] * 1e3, c->wall[rounds * 3 / 4] * 1e3, c->cpu[rounds / 2] * 1e3,
           c->faults[rounds / 2], median / first);
  }
  return 0;
}
