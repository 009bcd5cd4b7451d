"""How CI reads the strings that pila prints, for its checks of the texts.

Shared by sessions.py and strings.py. Every path is relative to the top of the project, which is
the current folder.
"""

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


def prompts():
    """The prompts, for finding the answers in a session. A call whose string cannot be read is
    left out here: the strings' own check fails on it, naming it."""
    found = [p.text for p in strings_in(sources())[0] if p.prompt]
    if not found:
        raise Trouble("src/*.cpp: found no ScriviRichiesta literal to find the answers by")
    return found


def is_page(path):
    """Whether the text is a manual page, by its name's section number."""
    return re.search(r"\.[1-9]$", path) is not None
