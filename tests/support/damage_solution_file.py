#!/usr/bin/env python3
"""Writes a damaged copy of a solution file, for the tests of READ.

A solution file is a stream of items packed into records of 25600 bytes,
each framed by its byte count (32-bit little-endian) before and after.  The
tool joins the records' data, changes one 32-bit integer and frames the data
again in records of the same sizes.  The integer is found from an anchor, a
value the model holds only once in the stream:

  damage_solution_file.py IN OUT --anchor KIND:VALUE[#N] --offset BYTES --int VALUE

KIND is f8 (double), f4 (float), i4, or i4s (a run of integers, VALUE
separated by commas); #N takes the Nth occurrence (from 1); the integer
changed lies BYTES bytes from the anchor's first byte.
"""
import argparse
import struct
import sys


def records(data):
    pos, out = 0, []
    while pos < len(data):
        (n,) = struct.unpack_from("<I", data, pos)
        out.append(data[pos + 4:pos + 4 + n])
        pos += 8 + n
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("source")
    p.add_argument("target")
    p.add_argument("--anchor", required=True)
    p.add_argument("--offset", type=int, required=True)
    p.add_argument("--int", type=int, required=True, dest="value")
    a = p.parse_args()
    parts = records(open(a.source, "rb").read())
    stream = bytearray(b"".join(parts))
    kind, _, text = a.anchor.partition(":")
    text, _, nth = text.partition("#")
    if kind == "i4s":
        values = [int(v) for v in text.split(",")]
        needle = struct.pack(f"<{len(values)}i", *values)
    else:
        fmt = {"f8": "<d", "f4": "<f", "i4": "<i"}[kind]
        needle = struct.pack(fmt, float(text) if kind != "i4" else int(text))
    at = -1
    for _ in range(int(nth or 1)):
        at = stream.find(needle, at + 1)
        if at < 0:
            sys.exit("anchor not found")
    place = at + a.offset
    old = struct.unpack_from("<i", stream, place)[0]
    struct.pack_into("<i", stream, place, a.value)
    print(f"byte {place}: {old} -> {a.value}", file=sys.stderr)
    out, pos = bytearray(), 0
    for part in parts:
        chunk = stream[pos:pos + len(part)]
        pos += len(part)
        out += struct.pack("<I", len(chunk)) + chunk + struct.pack("<I", len(chunk))
    open(a.target, "wb").write(out)


if __name__ == "__main__":
    main()
