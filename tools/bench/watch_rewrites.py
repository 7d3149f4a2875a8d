#!/usr/bin/env python3
"""Counts the rewrites of Game.ini in one folder, for the benchmark's repair figures.

A rewrite is a close of Game.ini after it was written to, or a rename onto Game.ini. When a
file named rewrite-mark-* appears in the folder, one line "mark NAME COUNT" goes to standard
output: every change made before the marker was made is in COUNT, since inotify keeps order.
Usage: watch_rewrites.py FOLDER   (runs until it is ended)
"""
import ctypes
import os
import struct
import sys

IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO, IN_CREATE = 0x2, 0x8, 0x80, 0x100


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init()
    if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(),
                                        IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0:
        sys.exit("cannot watch %s: errno %d" % (sys.argv[1], ctypes.get_errno()))
    print("watching", sys.argv[1], flush=True)
    count, written = 0, False
    while True:
        data = os.read(fd, 65536)
        at = 0
        while at < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + length].rstrip(b"\0").decode(errors="replace")
            at += 16 + length
            if name.lower() == "game.ini":
                if mask & IN_MODIFY:
                    written = True
                if mask & IN_CLOSE_WRITE and written or mask & IN_MOVED_TO:
                    count, written = count + 1, False
            elif name.startswith("rewrite-mark-") and mask & IN_CREATE:
                print("mark", name, count, flush=True)


if __name__ == "__main__":
    main()
