#!/usr/bin/env python3
"""Writes each replay file as the replay fuzzer's other input form: a u16 header length, a u32 input stream
length, then the header's bytes and the two streams inflated (the fuzzer deflates them and sets the
checksums again, so its changes reach the section readers):
    python3 tests/fuzz/replay_sections.py FILE.drreplay... --out DIR"""
import argparse
import os
import struct
import zlib


def sections(data):
    if data[:8] != b"DRREPLAY":
        raise ValueError("not a replay file")
    at, out = 10, {}
    while at + 12 <= len(data):
        name = data[at:at + 4].decode()
        (length,) = struct.unpack_from("<I", data, at + 4)
        out[name] = data[at + 12:at + 12 + length]
        at += 12 + length
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("files", nargs="+")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    for f in args.files:
        s = sections(open(f, "rb").read())
        steps, poses = zlib.decompress(s["STEP"]), zlib.decompress(s["POSE"])
        name = os.path.join(args.out, os.path.basename(f) + ".sections")
        with open(name, "wb") as o:
            o.write(struct.pack("<HI", len(s["HEAD"]), len(steps)) + s["HEAD"] + steps + poses)


if __name__ == "__main__":
    main()
