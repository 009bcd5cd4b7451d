#!/usr/bin/env python3
"""Fails, naming each one, on a relative link between the project's Markdown texts that leads
nowhere: to a file that is not there, or to a heading that the file does not have.

Usage: links.py FILE.md...  Headings are matched as GitHub names their anchors, since that is
where readers follow the links.
"""
import re
import sys
from pathlib import Path

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def prose(path):
    """The lines outside code blocks, with inline code taken out, numbered from 1."""
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield number, re.sub(r"`[^`]*`", "", line)


def anchors(path):
    """GitHub's anchors: the heading's text in lower case, with what is neither a letter, a
    digit, a blank, a hyphen nor an underscore taken out, blanks as hyphens, and -1, -2, ...
    after a name already given."""
    seen = {}
    inside = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            inside = not inside
            continue
        heading = None if inside else HEADING.match(line)
        if heading:
            name = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
            count = seen.get(name, 0)
            seen[name] = count + 1
            yield name if count == 0 else f"{name}-{count}"


def main(files):
    broken = []
    for source in map(Path, files):
        for number, line in prose(source):
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # an address elsewhere, not between the texts
                name, _, anchor = target.partition("#")
                destination = (source.parent / name) if name else source
                where = f"{source}:{number}: {target}"
                if not destination.exists():
                    broken.append(f"{where}: no file {destination}")
                elif anchor and (destination.suffix != ".md" or anchor not in set(anchors(destination))):
                    broken.append(f"{where}: no heading #{anchor} in {destination}")
    for line in broken:
        print(line, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
