#!/usr/bin/env python3
"""Check that every relative link of the repository's Markdown pages resolves.

    python3 tools/check-links.py [repository-dir]

Reads every *.md file under the folder (hidden folders and build folders, those holding a
CMakeCache.txt, left out). A relative link must name a file or folder that exists, and an
anchor (#part, alone or after a Markdown file) must match a heading of that page as GitHub
makes its anchors: the heading's text in lower case, each space a hyphen, every character
dropped that is not a letter, mark, digit, hyphen or underscore (CJK characters are letters
and stay), and -1, -2 ... after a repeated one. Links with a scheme (https:, mailto:) and
links inside code are not checked.

Prints one line per dead link, then a summary; exits 1 on any, or when no page is found.
"""

import os
import re
import sys
import unicodedata
from pathlib import Path
from urllib.parse import unquote

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
INLINE_CODE = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target), the target up to a space or the closing bracket.
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def heading_text(markdown):
    """The text GitHub shows for a heading: code without its backticks, links as their text."""
    text = INLINE_CODE.sub(lambda m: m.group(2).strip(), markdown)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("*", "")


def slug(text):
    kept = []
    for ch in heading_text(text).lower():
        if ch in " -_" or unicodedata.category(ch)[0] in "LMN":
            kept.append(ch)
    return "".join(kept).replace(" ", "-")


def read_page(path):
    """The page's anchors, and its links as (line number, target) outside code."""
    anchors, counts, links = set(), {}, []
    in_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(2))
            seen = counts.get(base, 0)
            counts[base] = seen + 1
            anchors.add(base if seen == 0 else f"{base}-{seen}")
        reference = REFERENCE.match(line)
        if reference:
            links.append((number, reference.group(1)))
            continue
        outside_code = INLINE_CODE.sub("", line)
        links.extend((number, m.group(1)) for m in INLINE_LINK.finditer(outside_code))
    return anchors, links


def pages_under(root):
    """Every *.md file under root, not descending into hidden or build folders."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".")
                               and not (Path(folder) / d / "CMakeCache.txt").exists())
        yield from (Path(folder) / f for f in sorted(files) if f.endswith(".md"))


def main(argv):
    root = Path(argv[1] if len(argv) > 1 else Path(__file__).resolve().parent.parent).resolve()
    pages = list(pages_under(root))
    anchors_of = {}

    def anchors(page):
        if page not in anchors_of:
            anchors_of[page] = read_page(page)[0]
        return anchors_of[page]

    dead = checked = 0
    for page in pages:
        where = page.relative_to(root).as_posix()
        for number, target in read_page(page)[1]:
            if not target or SCHEME.match(target) or target.startswith("//"):
                continue
            checked += 1
            file_part, _, anchor = target.partition("#")
            linked = (page.parent / unquote(file_part)).resolve() if file_part else page
            problem = None
            if file_part.startswith("/"):
                problem = "is not relative"
            elif not linked.exists():
                problem = "names no file"
            elif anchor and linked.suffix == ".md" and unquote(anchor) not in anchors(linked):
                problem = f"names no heading of {os.path.relpath(linked, root)}"
            if problem:
                print(f"{where}:{number}: {target} {problem}")
                dead += 1
    print(f"{len(pages)} pages, {checked} relative links checked, {dead} dead")
    return 1 if dead or not pages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
