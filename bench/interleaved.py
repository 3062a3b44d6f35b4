#!/usr/bin/python3
# Runs commands in turn, one run of each per round (in another order each
# round), so that every command meets the same load: the wall time of each
# run (from its start to its end, this script's own start-up outside it).
# Then three more runs of each under GNU time for the peak resident memory:
# a child's count starts at what its parent holds, and time holds less than
# this interpreter. Prints, per command, the median and the smallest wall
# time, the largest peak memory, and the load average at the start and the end.
#   interleaved.py ROUNDS NAME=COMMAND...    (COMMAND split on spaces, no shell;
#                                            a NAME starting with ! may fail)
import os
import random
import statistics
import sys
import time


def peak_kib(words, may_fail):
    out = f"/tmp/interleaved-{os.getpid()}.peak"
    run(["/usr/bin/time", "-f", "%M", "-o", out] + words, may_fail)
    with open(out) as f:
        value = int(f.read().split()[-1])
    os.unlink(out)
    return value


def run(words, may_fail=False):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 1)
            os.dup2(devnull, 2)
            os.execvp(words[0], words)
        finally:
            os._exit(127)
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0 and not may_fail:
        sys.exit(f"interleaved.py: {' '.join(words)} failed ({status})")
    return seconds


def main():
    rounds = int(sys.argv[1])
    commands = [arg.split("=", 1) for arg in sys.argv[2:]]
    load_before = os.getloadavg()[0]
    times = {name: [] for name, _ in commands}
    peaks = {name: 0 for name, _ in commands}
    for name, command in commands:  # one warm-up each
        run(command.split(), name.startswith("!"))
    # Each round in another order (the same sequence of shuffles every time):
    # a command always run first meets another state of the caches than the rest.
    shuffled = random.Random(1)
    for _ in range(rounds):
        order = list(commands)
        shuffled.shuffle(order)
        for name, command in order:
            times[name].append(run(command.split(), name.startswith("!")))
    for _ in range(3):
        for name, command in commands:
            peaks[name] = max(peaks[name], peak_kib(command.split(), name.startswith("!")))
    load_after = os.getloadavg()[0]
    for name, _ in commands:
        t = times[name]
        print(f"{name:28} median {statistics.median(t) * 1000:8.1f} ms  "
              f"min {min(t) * 1000:8.1f} ms  peak {peaks[name] / 1024:7.1f} MB")
    print(f"{rounds} rounds, load {load_before:.1f} -> {load_after:.1f}")


if __name__ == "__main__":
    main()
