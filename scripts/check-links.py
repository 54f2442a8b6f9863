#!/usr/bin/env python3
"""Checks the links between the README and the pages under docs/.

Every relative link and picture must name a file that exists, every #anchor a
heading of the page it points into, and every page under docs/ must be
reached from the README by following links. Links inside code are not links.
Web addresses are not fetched. Prints each dead link and exits 1 if any.
"""

import os
import re
import sys
from urllib.parse import unquote

LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")


def slug(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as hyphens."""
    text = re.sub(r"`|\*\*|__", "", heading.strip().lower())
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def prose_lines(path, keep_code=False):
    """The file's lines outside fenced code, inline code blanked out unless kept."""
    inside = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                line = line.rstrip("\n")
                yield number, line if keep_code else INLINE_CODE.sub("", line)


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        found = set()
        for _, line in prose_lines(path, keep_code=True):
            m = re.match(r"^(#{1,6})\s+(.*?)\s*#*\s*$", line)
            if not m:
                continue
            base = slug(m.group(2))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        cache[path] = found
    return cache[path]


def links(path):
    for number, line in prose_lines(path):
        for m in LINK.finditer(line):
            yield number, m.group(1)


def check(root):
    readme = os.path.join(root, "README.md")
    docs = os.path.join(root, "docs")
    pages = [readme] + sorted(
        os.path.join(docs, n) for n in os.listdir(docs) if n.endswith(".md"))
    dead = []
    edges = {}
    for page in pages:
        edges[page] = set()
        for number, target in links(page):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # http:, https:, mailto:
                continue
            file_part, _, anchor = target.partition("#")
            dest = page if not file_part else os.path.normpath(
                os.path.join(os.path.dirname(page), unquote(file_part)))
            where = f"{os.path.relpath(page, root)}:{number}: {target}"
            if not os.path.exists(dest):
                dead.append(f"{where}: no such file")
                continue
            if dest.endswith(".md"):
                edges[page].add(dest)
                if anchor and unquote(anchor).lower() not in anchors(dest):
                    dead.append(f"{where}: no heading with that anchor")
    reached, todo = {readme}, [readme]
    while todo:
        for nxt in edges.get(todo.pop(), ()):
            if nxt not in reached:
                reached.add(nxt)
                todo.append(nxt)
    for page in pages:
        if page not in reached:
            dead.append(f"{os.path.relpath(page, root)}: not reached from the README")
    return dead


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    dead = check(os.path.abspath(root))
    for line in dead:
        print(line)
    if dead:
        print(f"{len(dead)} dead link(s)")
        return 1
    print("links: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
