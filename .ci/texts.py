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


# Every line and prompt goes through these two, so the strings given to them are all that pila
# prints in words.
PRINTERS = ("ScriviRiga", "ScriviRichiesta")
# Functions that pass on to a printer what they are given, which is not words: their own calls
# are not strings to read. ScriviNumero prints the digits of a number.
PASSERS_ON = ("ScriviNumero",)
# Words after which a printer's name is called, not declared with a return type before it.
BEFORE_A_CALL = {"return", "else", "do", "co_return", "throw", "case"}

# C++ as the compiler splits it, as far as finding the strings needs: comments, literals (raw
# ones too, and with an encoding prefix), numbers with their digit separators, names, and single
# characters for the rest, where a quote that no literal closes ends up.
TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|[uUL])?R"(?P<delimiter>[^()\\\s"]{0,16})\((?P<body>.*?)\)(?P=delimiter)")
  | (?P<string>(?:u8|[uUL])?"(?:[^"\\\n]|\\.)*")
  | (?P<char>(?:u8|[uUL])?'(?:[^'\\\n]|\\.)+')
  | (?P<number>\.?[0-9](?:[eEpP][-+]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*)
  | (?P<name>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<other>::|.)
""", re.S | re.X)
ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]+|[0-7]{1,3}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)|[^\\]+", re.S)
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


class Token:
    def __init__(self, kind, match, line, value=None):
        self.kind, self.text, self.line, self.value = kind, match.group(), line, value
        self.start, self.end = match.start(), match.end()


def literal_value(match):
    """The characters that a string literal stands for, its escapes read as the compiler reads
    them; a \\x or octal escape is one byte, as in a narrow literal."""
    if match.group("raw") is not None:
        return match.group("body")
    text = match.group("string")
    out = bytearray()
    for piece in ESCAPE.finditer(text[text.index('"') + 1:-1]):
        escape = piece.group(1)
        if escape is None:
            out += piece.group(0).encode()
        elif escape[0] == "x":
            out.append(int(escape[1:], 16) & 0xFF)
        elif escape[0] in "01234567":
            out.append(int(escape, 8) & 0xFF)
        elif escape[0] in "uU":
            out += chr(int(escape[1:], 16)).encode()
        else:
            out += SIMPLE_ESCAPES.get(escape, escape).encode()
    return out.decode(errors="replace")


def tokens(path, source):
    """The tokens of a C++ file, without its blanks and comments."""
    found, line = [], 1
    for match in TOKEN.finditer(source):
        kind = match.lastgroup
        if kind == "other" and match.group() in "\"'":
            raise Trouble(f"{path}:{line}: a literal that does not end on its line")
        if kind == "other" and source.startswith("/*", match.start()):
            raise Trouble(f"{path}:{line}: a comment that does not end")
        if kind not in ("space", "comment"):
            string = kind in ("raw", "string")
            found.append(Token("string" if string else kind, match, line,
                               literal_value(match) if string else None))
        line += match.group().count("\n")
    return found


def closing(path, toks, index):
    """The index of the bracket that closes the one at index."""
    depth = 0
    for at in range(index, len(toks)):
        if toks[at].kind == "other" and toks[at].text in "([{":
            depth += 1
        elif toks[at].kind == "other" and toks[at].text in ")]}":
            depth -= 1
            if depth == 0:
                return at
    raise Trouble(f"{path}:{toks[index].line}: a bracket that nothing closes")


def literals(toks):
    """The literals of a run of adjacent string tokens, as (value, line), or None if the run is
    not only literals."""
    if not toks or any(t.kind != "string" for t in toks):
        return None
    return [(t.value, t.line) for t in toks]


def constants(toks):
    """The named constants that hold a string literal: const or constexpr, initialised with = or
    braces, as kX = "..." or kX[] = "...". A name given twice maps to None, as CI cannot tell which
    one a call means."""
    found = {}
    for at, tok in enumerate(toks):
        if tok.kind != "name":
            continue
        after = at + 1
        if after + 1 < len(toks) and toks[after].text == "[" and toks[after + 1].text == "]":
            after += 2
        if after >= len(toks) or toks[after].text not in ("=", "{"):
            continue
        end = after + 1
        while end < len(toks) and toks[end].kind == "string":
            end += 1
        if end == after + 1 or end >= len(toks) or toks[end].text not in (";", ",", "}"):
            continue
        # The declaration it belongs to, back to the statement's start: a default argument or a
        # plain assignment is not a constant.
        start = at
        while start > 0 and toks[start - 1].text not in (";", "{", "}", "(", ","):
            start -= 1
        if start > 0 and toks[start - 1].text in ("(", ","):
            continue
        if not any(t.text in ("const", "constexpr") for t in toks[start:at]):
            continue
        found[tok.text] = None if tok.text in found else literals(toks[after + 1:end])
    return found


def calls(path, source):
    """(the printer's name, [(value, line) of its literals]) for each call of a printer in a C++
    file; a call whose string cannot be read is a Trouble that names it."""
    toks = tokens(path, source)
    named = constants(toks)
    passing_on = []  # (first, last) token of each passer-on's body
    for at, tok in enumerate(toks):
        if tok.text in PASSERS_ON and at + 1 < len(toks) and toks[at + 1].text == "(":
            body = closing(path, toks, at + 1) + 1
            while body < len(toks) and toks[body].kind == "name":
                body += 1  # const, noexcept
            if body < len(toks) and toks[body].text == "{":
                passing_on.append((body, closing(path, toks, body)))
    found, unreadable = [], []
    for at, tok in enumerate(toks):
        if tok.kind != "name" or tok.text not in PRINTERS:
            continue
        before = toks[at - 1] if at else None
        if before is not None and before.kind == "name" and before.text not in BEFORE_A_CALL:
            continue  # its declaration or definition, whose argument is its parameter
        if at + 1 >= len(toks) or toks[at + 1].text != "(":
            unreadable.append(f"{path}:{tok.line}: {tok.text} is used other than called, so CI "
                              "cannot see what it prints")
            continue
        end = closing(path, toks, at + 1)
        argument = toks[at + 2:end]
        if any(first < at < last for first, last in passing_on):
            continue
        given = literals(argument)
        if given is None and len(argument) == 1 and argument[0].kind == "name":
            given = named.get(argument[0].text)
        if given is None:
            # As written, on one line.
            text = " ".join(source[toks[at + 1].end:toks[end].start].split())
            unreadable.append(f"{path}:{tok.line}: {tok.text}({text}): CI cannot read the string "
                              "that it prints; give it a literal, or a const or constexpr of this "
                              "file that holds one")
            continue
        found.append((tok.text, given))
    return found, unreadable


class Printed:
    """A string that pila prints: a whole line, or a prompt that the answer follows."""

    def __init__(self, text, prompt, where):
        self.text, self.prompt, self.where = text, prompt, where

    @property
    def words(self):
        """The string as a reader meets it in prose: without the blanks around it, and each run of
        blanks within it one space."""
        return " ".join(self.text.split())


def strings_in(path, source):
    """The strings that one C++ file prints, and its calls whose string cannot be read. A string
    with line ends in it is as many lines, and only its last can be a prompt."""
    found, (given_to, unreadable) = [], calls(path, source)
    for printer, given in given_to:
        text = "".join(value for value, _ in given)
        starts, length = [], 0
        for value, _ in given:
            starts.append(length)
            length += len(value)
        offset = 0
        pieces = text.split("\n")
        for index, piece in enumerate(pieces):
            if piece:
                line = given[bisect.bisect_right(starts, offset) - 1][1]
                prompt = printer == "ScriviRichiesta" and index == len(pieces) - 1
                found.append(Printed(piece, prompt, f"{path}:{line}"))
            offset += len(piece) + 1
    return found, unreadable


def printed_strings(strict=True):
    """Every string that src/*.cpp prints. Strict, a call whose string cannot be read fails,
    naming it, so that no string goes unchecked; otherwise it is left out."""
    found, unreadable = [], []
    for path in sorted(pathlib.Path("src").glob("*.cpp")):
        strings, troubles = strings_in(str(path), path.read_text())
        found += strings
        unreadable += troubles
    if strict and unreadable:
        raise Trouble("\n".join(unreadable))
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


def rendered(path):
    """A manual page as mandoc renders it, with bold and underlining taken out. Its lines are the
    rendered ones; where() finds where a piece of it stands in the page's source."""
    result = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=78", path],
                            capture_output=True, text=True, check=False)
    if result.returncode not in (0, 1) or not result.stdout:
        raise Trouble(f"{path}: mandoc could not render it: {result.stderr.strip()}")
    text = re.sub(".\b", "", result.stdout)
    return Flat(path, enumerate(text.splitlines(), 1), rendered=True)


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
