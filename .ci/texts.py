"""How CI reads pila's texts: as their readers see them, beside the strings that pila prints.

Shared by sessions.py and quotes.py. Every path is relative to the top of the project, which is
the current folder.
"""

import bisect
import pathlib
import re
import subprocess
import sys
import tempfile


class Trouble(Exception):
    """A fault in the texts or the program, said so that the reader knows what to fix."""


def fail_on_trouble(main):
    """Runs main(); Trouble ends the run with its message and status 1."""
    try:
        main()
    except Trouble as trouble:
        sys.exit(str(trouble))


# Every line and prompt goes through these two, so the strings given to them are all that pila
# prints in words; xgettext reads them. ScriviNumero alone gives them what is not a literal: the
# digits of a number.
PRINTERS = ("ScriviRiga", "ScriviRichiesta")
NUMBERS = re.compile(r"^\s*void\s+ScriviNumero\b")
MENTION = re.compile(r"\b(" + "|".join(PRINTERS) + r")\b(\s*\()?")
XGETTEXT = ["xgettext", "--language=C++", "--from-code=UTF-8", "--omit-header", "--no-wrap",
            "--keyword=ScriviRiga", '--keyword=ScriviRichiesta:1,"prompt"', "--output=-"]


def unquote(text):
    """A PO string's characters, its escapes read."""
    escapes = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), text[1:-1])


def quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    return '"' + escaped.replace("\n", "\\n") + '"'


class Entry:
    """One string of a PO catalogue: msgid, msgstr, its comments and places, its flags, the
    msgid that msgmerge matched it with (previous), and whether it is obsolete (#~)."""

    def __init__(self):
        self.msgid = self.msgstr = self.previous = None
        self.comments, self.places, self.flags, self.obsolete = [], [], [], False


def catalogue(text):
    """The entries of a PO catalogue, as xgettext and msgmerge write them."""
    entries = []
    for block in re.split(r"\n\s*\n", text.strip()):
        entry, field = Entry(), None
        for line in block.splitlines():
            if line.startswith("#~"):
                entry.obsolete, line = True, line[2:].strip()
            if line.startswith("#."):
                entry.comments.append(line[2:].strip())
            elif line.startswith("#:"):
                entry.places += line[2:].split()
            elif line.startswith("#,"):
                entry.flags += [f.strip() for f in line[2:].split(",")]
            elif line.startswith("#| msgid "):
                entry.previous = unquote(line[len("#| msgid "):])
            elif line.startswith("#|"):
                entry.previous += unquote(line[2:].strip())
            elif line.startswith(("msgid ", "msgstr ")):
                field, _, value = line.partition(" ")
                setattr(entry, field, unquote(value))
            elif line.startswith('"') and field:
                setattr(entry, field, getattr(entry, field) + unquote(line))
        if entry.msgid is not None:
            entries.append(entry)
    return entries


def xgettext(paths):
    result = subprocess.run(XGETTEXT + [str(p) for p in paths], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0 or result.stderr:
        raise Trouble(f"xgettext could not read src/: {result.stderr.strip()}")
    return result.stdout


def sources():
    return sorted(pathlib.Path("src").glob("*.cpp"))


def code(path):
    """A C++ file without its comments, which the compiler takes out, its lines where they were."""
    result = subprocess.run(["g++", "-fpreprocessed", "-E", "-x", "c++", str(path)],
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise Trouble(f"{path}: g++ could not read it: {result.stderr.strip()}")
    lines = []
    for line in result.stdout.splitlines():
        marker = re.match(r'^# (\d+) "', line)
        if marker:
            lines += [""] * (int(marker.group(1)) - 1 - len(lines))
        else:
            lines.append(line)
    return "\n".join(lines)


# What a printer's argument must be for xgettext to read all of it: string literals alone, which
# the compiler joins. xgettext itself reads the first literal of any argument, as of c ? "a" : "b".
LITERALS = re.compile(r"""\(\s*(?:(?:u8|[uUL])?(?:"(?:[^"\\\n]|\\.)*"|R"([^()\\\s]{0,16})\(.*?\)\1")\s*)+\)""",
                      re.S)


def calls(paths):
    """(path, first line, last line, printer) of each call of a printer that xgettext must read,
    and the troubles of every other mention of one."""
    found, troubles = [], []
    for path in paths:
        text = code(path)
        for match in MENTION.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            start = text.rfind("\n", 0, match.start()) + 1
            if NUMBERS.match(text[start:]) or re.search(r"\bvoid\s+$", text[start:match.start()]):
                continue  # a printer's own definition, or ScriviNumero's passing on of digits
            if not match.group(2):
                troubles.append(f"{path}:{line}: {match.group(1)} is named other than called, so "
                                "CI cannot see what it prints")
                continue
            argument = LITERALS.match(text, match.end(2) - 1)
            if not argument:
                troubles.append(f"{path}:{line}: {match.group(1)} is not given a string literal, so "
                                "CI cannot read what it prints: give it the words themselves; a "
                                "number goes through ScriviNumero")
            elif re.fullmatch(r'\(\s*""\s*\)', argument.group()) is None:  # an empty line: no words
                found.append((str(path), line, line + argument.group().count("\n"), match.group(1)))
    return found, troubles


def unread(sites, entries):
    """The troubles of the literal calls that xgettext did not read: a literal that it read must
    stand within each."""
    read_at = {(place.rpartition(":")[0], int(place.rpartition(":")[2]))
               for entry in entries for place in entry.places}
    return [f"{path}:{first}: xgettext did not read what {printer} prints"
            for path, first, last, printer in sites
            if not any((path, line) in read_at for line in range(first, last + 1))]


class Printed:
    """A string that pila prints: a whole line, or a prompt that the answer follows."""

    def __init__(self, text, prompt, where):
        self.text, self.prompt, self.where = text, prompt, where

    @property
    def words(self):
        """The string as a reader meets it in prose: without the blanks around it, and each run of
        blanks within it one space."""
        return " ".join(self.text.split())


def strings_in(paths):
    """The strings that the C++ files print, as xgettext reads them, and the troubles of the calls
    whose string it cannot read. A string with line ends in it is as many lines, and only its
    last can be a prompt."""
    entries = catalogue(xgettext(paths))
    sites, troubles = calls(paths)
    found = []
    for entry in entries:
        pieces = entry.msgid.split("\n")
        for index, piece in enumerate(pieces):
            if piece:
                prompt = "prompt" in entry.comments and index == len(pieces) - 1
                found.append(Printed(piece, prompt, entry.places[0]))
    return found, sorted(troubles + unread(sites, entries))


def printed_strings(strict=True):
    """Every string that src/*.cpp prints. Strict, a call whose string cannot be read fails,
    naming it, so that no string goes unchecked; otherwise it is left out."""
    found, troubles = strings_in(sources())
    if strict and troubles:
        raise Trouble("\n".join(troubles))
    if not found or not any(p.prompt for p in found):
        raise Trouble("src/*.cpp: found no ScriviRiga or ScriviRichiesta literals to check the texts by")
    return found


def prompts():
    """The prompts, for finding the answers in a session; the strings' own check fails on a call
    that cannot be read, so this one need not say it again."""
    return [p.text for p in printed_strings(strict=False) if p.prompt]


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


# The pages and the text manuals that cmake/manual-text.cmake makes of them.
MANUALS = {"man/pila.1": "MANUAL.txt", "man/it/pila.1": "MANUALE.txt"}
_rendered = {}


def rendered(path):
    """A manual page as its text manual shows it, without the note at its head: made by
    cmake/manual-text.cmake, so that the pages are made into text in one place. Its lines are the
    rendered ones; where() finds where a piece of it stands in the page's source."""
    if not _rendered:
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run(["cmake", "-D", f"OUTPUT_DIR={folder}", "-P",
                                     "cmake/manual-text.cmake"], capture_output=True, text=True,
                                    check=False)
            if result.returncode != 0:
                raise Trouble(f"cmake/manual-text.cmake could not render the pages: {result.stderr.strip()}")
            for page, manual in MANUALS.items():
                text = pathlib.Path(folder, manual).read_text(encoding="utf-8-sig")
                _rendered[page] = text.replace("\r\n", "\n").split("\n\n", 1)[1]
    if path not in _rendered:
        raise Trouble(f"{path}: not a page that cmake/manual-text.cmake renders")
    return Flat(path, enumerate(_rendered[path].splitlines(), 1), rendered=True)


def is_page(path):
    """Whether the text is a manual page, by its name's section number."""
    return re.search(r"\.[1-9]$", path) is not None


def read(path):
    if path.endswith(".md"):
        return markdown(path)
    if is_page(path):
        return rendered(path)
    return plain(path)


def where(flat, offset, piece):
    """path:line of what stands at offset, the page's source line for a rendered page."""
    return locate(flat, offset, piece)[0]


def locate(flat, offset, piece):
    """(where(), the line's number) of what stands at offset."""
    if not flat.rendered:
        return f"{flat.path}:{flat.line(offset)}", flat.line(offset)
    words = piece.split()
    for count in range(min(len(words), 4), 0, -1):
        wanted = " ".join(words[:count])
        for number, line in enumerate(flat.source, 1):
            # Roff's escapes for a space, a hyphen and a break point read as the reader sees them.
            plain_line = " ".join(re.sub(r"\\(%|&)", "", line.replace("\\ ", " ").replace("\\-", "-")).split())
            if wanted in plain_line:
                return f"{flat.path}:{number}", number
    return f"{flat.path} (line {flat.line(offset)} as rendered)", flat.line(offset)
