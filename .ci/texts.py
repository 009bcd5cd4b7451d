"""How CI reads pila's texts: as their readers see them, beside the strings that pila prints.

Shared by sessions.py and quotes.py. Every path is relative to the top of the project, which is
the current folder.
"""

import bisect
import pathlib
import re
import subprocess
import sys


class Trouble(Exception):
    """A fault in the texts or the program, said so that the reader knows what to fix."""


def fail_on_trouble(main):
    """Runs main(); Trouble ends the run with its message and status 1."""
    try:
        main()
    except Trouble as trouble:
        sys.exit(str(trouble))


# Every line and prompt goes through these two, so their literals are all that pila prints.
LITERAL = re.compile(r'\bScrivi(Riga|Richiesta)\("([^"\\]*)"\)')


class Printed:
    """A string that pila prints: a whole line, or a prompt that the answer follows."""

    def __init__(self, text, prompt, where):
        self.text, self.prompt, self.where = text, prompt, where

    @property
    def words(self):
        """The string as a reader meets it in prose: without the blanks around it."""
        return self.text.strip()


def printed_strings():
    found = []
    for path in sorted(pathlib.Path("src").glob("*.cpp")):
        for number, line in enumerate(path.read_text().splitlines(), 1):
            for kind, text in LITERAL.findall(line):
                if text:
                    found.append(Printed(text, kind == "Richiesta", f"{path}:{number}"))
    if not found or not any(p.prompt for p in found):
        raise Trouble("src/*.cpp: found no ScriviRiga or ScriviRichiesta literals to check the texts by")
    return found


def prompts():
    return [p.text for p in printed_strings() if p.prompt]


class Flat:
    """A text as its reader sees it, with every run of white space made one space, so that a
    quote wrapped over two lines is still one quote; line(offset) gives the line it came from."""

    def __init__(self, path, lines, rendered=False):
        self.path, self.rendered = path, rendered
        self.source = pathlib.Path(path).read_text().splitlines()
        pieces, self.starts, self.numbers, length = [], [], [], 0
        for number, line in lines:
            words = " ".join(line.split())
            if not words:
                continue
            if pieces:
                pieces.append(" ")
                length += 1
            self.starts.append(length)
            self.numbers.append(number)
            pieces.append(words)
            length += len(words)
        self.text = "".join(pieces)

    def line(self, offset):
        index = bisect.bisect_right(self.starts, offset) - 1
        return self.numbers[max(index, 0)] if self.numbers else 1


def markdown(path):
    """Markdown as prose: the code blocks are left out, since the sessions are checked apart."""
    lines, fenced = [], False
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced:
            lines.append((number, line))
    return Flat(path, lines)


def plain(path):
    return Flat(path, enumerate(pathlib.Path(path).read_text().splitlines(), 1))


def rendered(path):
    """A manual page as mandoc renders it, with bold and underlining taken out. Its lines are the
    rendered ones; where() finds where a piece of it stands in the page's source."""
    result = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=78", path],
                            capture_output=True, text=True, check=False)
    if result.returncode not in (0, 1) or not result.stdout:
        raise Trouble(f"{path}: mandoc could not render it: {result.stderr.strip()}")
    text = re.sub(".\b", "", result.stdout)
    return Flat(path, enumerate(text.splitlines(), 1), rendered=True)


def read(path):
    if path.endswith(".md"):
        return markdown(path)
    if re.search(r"\.[1-9]$", path):
        return rendered(path)
    return plain(path)


def where(flat, offset, piece):
    """path:line of what stands at offset, the page's source line for a rendered page."""
    if not flat.rendered:
        return f"{flat.path}:{flat.line(offset)}"
    words = piece.split()
    for count in range(min(len(words), 4), 0, -1):
        wanted = " ".join(words[:count])
        for number, line in enumerate(flat.source, 1):
            # Roff's escapes for a space, a hyphen and a break point read as the reader sees them.
            plain_line = " ".join(re.sub(r"\\(%|&)", "", line.replace("\\ ", " ").replace("\\-", "-")).split())
            if wanted in plain_line:
                return f"{flat.path}:{number}"
    return f"{flat.path} (line {flat.line(offset)} as rendered)"
