#!/usr/bin/env python3
"""Check that the launcher's code includes only downwards, through its layers.

    python3 tools/check-layers.py [src-dir]

From the top: the entry point (main.cpp), the shell (shell/), the actions (actions/),
the runtime (runtime/). The literal texts (texts.h, texts.cpp, texts.inc, names.inc) are data that every layer
may read, so they sit below all of them and include nothing of the launcher's own. A file
may include from its own layer and from the layers below it, never from one above. A
file under src/ that belongs to no layer is an error too, so a new folder gets a place.

Prints one line per wrong include, then a summary; exits 1 on any.
"""

import re
import sys
from pathlib import Path

# Higher ranks stand above lower ones; the first pattern that matches a path wins.
LAYERS = [
    ("entry point", 4, re.compile(r"main\.cpp")),
    ("shell", 3, re.compile(r"shell/[^/]+")),
    ("actions", 2, re.compile(r"actions/[^/]+")),
    ("runtime", 1, re.compile(r"runtime/[^/]+")),
    ("texts", 0, re.compile(r"(texts\.(h|cpp|inc)|names\.inc)")),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl", ".inc"}


def layer_of(relative):
    for name, rank, pattern in LAYERS:
        if pattern.fullmatch(relative):
            return name, rank
    return None


def resolve(src, including, delimiter, target):
    """The file under src that an include names, or None for a system or outside header."""
    candidates = [src / target]
    if delimiter == '"':
        candidates.insert(0, including.parent / target)
    for candidate in candidates:
        path = candidate.resolve()
        if path.is_file():
            try:
                return path.relative_to(src).as_posix()
            except ValueError:
                return None
    return None


def main(argv):
    src = Path(argv[1] if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src").resolve()
    problems = 0
    files = sorted(p for p in src.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    for path in files:
        relative = path.relative_to(src).as_posix()
        own = layer_of(relative)
        if own is None:
            print(f"{relative}: belongs to no layer")
            problems += 1
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(src, path, match.group(1), match.group(2))
            if target is None:
                continue
            theirs = layer_of(target)
            if theirs is None or theirs[1] > own[1]:
                where = theirs[0] if theirs else "no layer"
                print(f"{relative}:{number}: the {own[0]} includes {target} ({where}), above it")
                problems += 1
    print(f"{len(files)} files checked, {problems} wrong")
    return 1 if problems or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
