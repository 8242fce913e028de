#!/usr/bin/env python3
"""Copies a C++ source with every non-ASCII character inside string and
character literals written as GBK byte escapes, for compilers that cannot
convert literals to GBK themselves (clang has no -fexec-charset=GBK).

    gbk-literals.py INPUT OUTPUT
"""

import sys


def convert(text: str) -> str:
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c in "\"'":
            quote = c
            out.append(c)
            i += 1
            while i < n and text[i] != quote:
                if text[i] == "\\":
                    out.append(text[i:i + 2])
                    i += 2
                    continue
                if ord(text[i]) > 127:
                    # A closing and reopening quote ends each hex escape, so
                    # a following hex digit is not taken into it.
                    escaped = "".join("\\x%02X" % b for b in text[i].encode("gbk"))
                    out.append(escaped + quote + quote if quote == '"' else escaped)
                else:
                    out.append(text[i])
                i += 1
            if i < n:
                out.append(quote)
                i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main() -> None:
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    converted = convert(text)
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write('#line 1 "%s"\n' % source)
        f.write(converted)
    import os
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
