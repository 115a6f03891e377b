#!/usr/bin/env python3
"""Runs the solution-file fuzz target over damaged copies of solution files.

Where random mutation seldom reaches the later sections of a file, this
scan changes every item that may be a count, an index, a layer or a flag,
one at a time: each 32-bit integer of the data (the items of a solution
file are whole words) that holds a small value gets the values a damaged
file may hold instead (one off either way, zero, -1, past every table, the
limits of the type); every other word is left alone.  Each copy is READ,
solved, checked and saved by the fuzz target, under its sanitizers.

  fuzz/scan_solution_file.py [--nonzero] TARGET OUT SEED.sol...

With --nonzero only the words that hold a value other than 0 are changed
(the counts and indices of what the model holds, not those of empty
tables): a scan for a slower build.  TARGET is a built fuzz_solution_file;
OUT receives a copy of every input
that crashed, tripped a sanitizer or timed out, with the target's report
(.log).  The scan prints, per seed, the words changed and the inputs run.
A solution file is a stream of items in records of at most 25600 bytes,
each framed by its byte count (32-bit little-endian) before and after.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

INT_MIN, INT_MAX = -(2**31), 2**31 - 1
BATCH = 400


def records(data):
    pos, out = 0, []
    while pos + 4 <= len(data):
        (n,) = struct.unpack_from("<I", data, pos)
        out.append(data[pos + 4:pos + 4 + n])
        pos += 8 + n
    return out


def framed(parts, stream):
    out, pos = bytearray(), 0
    for part in parts:
        chunk = stream[pos:pos + len(part)]
        pos += len(part)
        out += struct.pack("<I", len(chunk)) + chunk + struct.pack("<I", len(chunk))
    return bytes(out)


def variants(value):
    if value == 0:
        return [1, -1, INT_MAX]
    return sorted({0, -1, value - 1, value + 1, 100000, INT_MAX, INT_MIN} - {value})


def damaged_copies(path, nonzero):
    data = open(path, "rb").read()
    parts = records(data)
    stream = bytearray(b"".join(parts))
    # The last record is padded with zeros past the last item.
    end = len(stream.rstrip(b"\0"))
    words = 0
    for place in range(0, end - 3, 4):
        (value,) = struct.unpack_from("<i", stream, place)
        if not -1 <= value <= 100000 or (nonzero and value == 0):
            continue
        words += 1
        for v in variants(value):
            struct.pack_into("<i", stream, place, v)
            yield words, framed(parts, stream)
        struct.pack_into("<i", stream, place, value)


def run_batch(target, files, out, env):
    """Runs the files in order; a crash stops the target, which then goes on
    after the crashing file.  Returns the findings."""
    found = []
    while files:
        proc = subprocess.run([target, "-timeout=60", "-rss_limit_mb=4096"] + files, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if proc.returncode == 0:
            break
        log = proc.stderr.decode(errors="replace")
        ran = [line.split("Running: ", 1)[1].strip() for line in log.splitlines() if "Running: " in line]
        if not ran:
            sys.exit("the target failed before its first input:\n" + log[-2000:])
        bad = ran[-1]
        name = os.path.join(out, os.path.basename(bad))
        with open(bad, "rb") as f, open(name, "wb") as g:
            g.write(f.read())
        with open(name + ".log", "w") as g:
            g.write(log)
        found.append(name)
        files = files[files.index(bad) + 1:]
    return found


def main():
    args = sys.argv[1:]
    nonzero = bool(args) and args[0] == "--nonzero"
    if nonzero:
        args = args[1:]
    if len(args) < 3:
        sys.exit(__doc__)
    target, out, seeds = os.path.realpath(args[0]), os.path.realpath(args[1]), args[2:]
    os.makedirs(out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="tavro-scan-", dir="/dev/shm" if os.access("/dev/shm", os.W_OK) else None)
    # The target's own scratch directories go there too.
    env = dict(os.environ, TMPDIR=scratch, TAVRO_THREADS="1", ASAN_OPTIONS="detect_leaks=0:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    total = 0
    findings = []
    for seed in seeds:
        runs = words = 0
        with tempfile.TemporaryDirectory(dir=scratch) as work:
            batch = []
            for words, copy in damaged_copies(seed, nonzero):
                name = os.path.join(work, f"{os.path.basename(seed)}-{runs:06d}")
                with open(name, "wb") as f:
                    f.write(copy)
                batch.append(name)
                runs += 1
                if len(batch) == BATCH:
                    findings += run_batch(target, batch, out, env)
                    for name in batch:
                        os.remove(name)
                    batch = []
            findings += run_batch(target, batch, out, env)
        total += runs
        print(f"{seed}: {words} words, {runs} inputs; findings so far {len(findings)}", flush=True)
    shutil.rmtree(scratch, ignore_errors=True)
    print(f"total: {total} inputs, {len(findings)} findings")
    for name in findings:
        print(name)
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main()
