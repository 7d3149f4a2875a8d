#!/usr/bin/env python3
"""Check a texts file of the launcher before the compiler reads it.

    python3 tools/check-texts.py TEXTS-FILE [NAMES-FILE ...]

The launcher keeps and shows every text and name as code page 936 bytes, and the compiler
turns each literal into them; a character that the code page lacks (an emoji, a hangul
syllable, a rare ideograph outside GBK) stops the compiler with a message that names no
text. This check names the text and the character instead. In the texts file it also checks
the release's facts that the version block carries: the version is four whole numbers from 0
to 65535, and the product's name, the file's description and the company's name are texts
(any character, since the version block is Unicode).

Prints one line per fault; exits 1 on any. Built with the launcher, before its texts.
"""

import re
import sys
from pathlib import Path

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<directive>^[ \t]*\#(?:[^\n\\]|\\.)*)
  | (?P<prefix>(?:u8|u|U|L|R)(?="))
  | (?P<string>"(?:[^"\\\n]|\\.)*")
  | (?P<number>\.?\d[\w.]*)
  | (?P<word>[A-Za-z_]\w*)
  | (?P<other>.)
""", re.VERBOSE | re.DOTALL | re.MULTILINE)

ESCAPE = re.compile(r"""\\(?:(?P<simple>['"?\\abfnrtv])|(?P<octal>[0-7]{1,3})|x(?P<hex>[0-9A-Fa-f]+)
                        |u(?P<u4>[0-9A-Fa-f]{4})|U(?P<u8>[0-9A-Fa-f]{8}))""", re.VERBOSE)
SIMPLE = {"'": "'", '"': '"', "?": "?", "\\": "\\", "a": "\a", "b": "\b", "f": "\f", "n": "\n",
          "r": "\r", "t": "\t", "v": "\v"}

RELEASE_TEXTS = ("LAUNCHER_PRODUCT_NAME", "LAUNCHER_FILE_DESCRIPTION", "LAUNCHER_COMPANY_NAME")


def tokens(source):
    """(kind, text, line) of every token but spaces and comments."""
    for match in TOKEN.finditer(source):
        kind = match.lastgroup
        if kind not in ("space", "comment"):
            yield kind, match.group(), source.count("\n", 0, match.start()) + 1


def characters(literal):
    """The characters of a string literal's body that the compiler converts: what is written
    as itself or as \\u or \\U; an escape of a byte (\\x, octal) is a byte already."""
    def one(match):
        if match.group("u4") or match.group("u8"):
            return chr(int(match.group("u4") or match.group("u8"), 16))
        return SIMPLE.get(match.group("simple"), "")
    return ESCAPE.sub(one, literal[1:-1])


def in_code_page_936(character):
    # Windows' 936 holds the euro sign at 0x80, as the compiler's GBK does; Python's gbk lacks it.
    if character == "\u20ac":
        return True
    try:
        character.encode("gbk")
        return True
    except UnicodeEncodeError:
        return False


def describe(character):
    return f"{character} (U+{ord(character):04X})" if character.isprintable() else f"U+{ord(character):04X}"


def check_texts(path, source, say):
    """Every LAUNCHER_TEXT and LAUNCHER_NAME literal fits code page 936."""
    stream = list(tokens(source))
    found = 0
    for i, (kind, text, line) in enumerate(stream):
        if kind != "word" or text not in ("LAUNCHER_TEXT", "LAUNCHER_NAME"):
            continue
        if i + 3 >= len(stream) or stream[i + 1][1] != "(" or stream[i + 2][0] != "word" or stream[i + 3][1] != ",":
            continue
        what = "text" if text == "LAUNCHER_TEXT" else "name"
        name = stream[i + 2][1]
        found += 1
        j = i + 4
        while j < len(stream) and stream[j][1] != ")":
            kind_j, literal, at = stream[j]
            if kind_j == "prefix":
                say(f"{path}:{at}: the {what} {name} has a literal with the prefix {literal}: write it as a plain "
                    f"literal, which the build turns into code page 936 bytes")
            elif kind_j == "string":
                lacking = sorted({c for c in characters(literal) if ord(c) > 0x7F and not in_code_page_936(c)})
                if lacking:
                    listed = ", ".join(describe(c) for c in lacking)
                    say(f"{path}:{at}: the {what} {name} holds {listed}, which code page 936 cannot hold: "
                        f"the launcher keeps and shows its texts in that code page (GBK), so the build cannot "
                        f"make the {what}'s bytes; write it with other characters")
            j += 1
    return found


def shown(value):
    return " ".join(t for _, t, _ in value).replace(" ,", ",")


def check_release(path, source, say):
    """The four facts of the release are there and of the right form."""
    facts = {}
    for kind, text, line in tokens(source):
        if kind == "directive":
            body = list(tokens(text.replace("\\\n", " ").lstrip()[1:]))
            if len(body) >= 2 and body[0][1] == "define" and body[1][1].startswith("LAUNCHER_"):
                facts[body[1][1]] = (body[2:], line)
    missing = [name for name in ("LAUNCHER_VERSION",) + RELEASE_TEXTS if name not in facts]
    if missing:
        say(f"{path}: sets no {', '.join(missing)}: the texts file sets the release's facts that the "
            f"program's version block carries (docs/maintainers.md, \"The release's facts\")")
    if "LAUNCHER_VERSION" in facts:
        value, line = facts["LAUNCHER_VERSION"]
        numbers = [t for _, t, _ in value[0::2]]
        commas = [t for _, t, _ in value[1::2]]
        if (len(value) != 7 or commas != [","] * 3
                or not all(re.fullmatch(r"0|[1-9][0-9]{0,4}", n) and int(n) <= 65535 for n in numbers)):
            say(f"{path}:{line}: LAUNCHER_VERSION is {shown(value)}: a version is four whole "
                f"numbers from 0 to 65535, such as 1, 1, 0, 0 (the version block's texts, such as 1.1.0.0, are "
                f"made from them)")
    for name in RELEASE_TEXTS:
        if name in facts:
            value, line = facts[name]
            if not value or any(kind != "string" for kind, _, _ in value):
                say(f"{path}:{line}: {name} is {shown(value)}: it is a text in double quotes, "
                    f"with no prefix")


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip())
        return 2
    faults = []
    for n, name in enumerate(argv[1:]):
        path = Path(name)
        try:
            source = path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError) as e:
            faults.append(f"{path}: cannot be read as UTF-8 ({e})")
            continue
        if check_texts(path, source, faults.append) == 0:
            faults.append(f"{path}: holds no LAUNCHER_TEXT or LAUNCHER_NAME")
        if n == 0:
            check_release(path, source, faults.append)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
