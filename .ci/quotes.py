"""The strings that pila prints, checked wherever the texts quote them.

Every text is read as its reader sees it (Markdown's prose, a page as its text manual shows it, a
text file as it is), with its lines joined, so that a quote wrapped over two lines is found whole.
A quote that comes close to a string that pila prints, but is not that string or a part of it,
is taken for an old copy of it and fails. A call in src/ whose string cannot be read fails too,
and the strings that can be read are checked all the same.
"""

import argparse
import collections
import difflib
import re

from strings import MENU_LINE, forms, pattern, prose
from texts import Trouble, fail_on_trouble, locate, read, sources, strings_in, where

QUOTES = {
    ".md": [("`", "`")],
    "page": [("“", "”"), ("‘", "’"), ("«", "»"), ('"', '"')],
    "text": [("«", "»"), ('"', '"')],
}
# Below these a quote is a different thing, not an old copy of a string that pila prints.
CLOSE = 0.7
SHORTEST = 8


def kind(flat):
    if flat.path.endswith(".md"):
        return ".md"
    return "page" if flat.rendered else "text"


def quotes(flat):
    """(offset, quoted text) for every quote of the text, in its reader's quotation marks."""
    found = []
    for opening, closing in QUOTES[kind(flat)]:
        pattern = re.escape(opening) + "([^" + re.escape(closing) + "]+)" + re.escape(closing)
        found += [(m.start(), m.group(1).strip()) for m in re.finditer(pattern, flat.text)]
    return sorted(found)


def stale_quotes(flat, strings):
    """(offset, quoted text, the string it is an old copy of) for each quote of the text that
    comes close to a string that pila prints but is not that string or a part of it."""
    found = []
    for offset, quoted in quotes(flat):
        # A single word is a name, as of a function, never a copy of a line or a prompt.
        if len(quoted) < SHORTEST or " " not in quoted or any(quoted in s.words or s.words in quoted for s in strings):
            continue
        nearest = max(strings, key=lambda s: difflib.SequenceMatcher(None, quoted, s.words).ratio())
        if difflib.SequenceMatcher(None, quoted, nearest.words).ratio() >= CLOSE:
            found.append((offset, quoted, nearest))
    return found


def check_quotes(flat, stale, troubles):
    for offset, quoted, nearest in stale:
        troubles.add(flat, offset, quoted,
                     f"quotes '{quoted}', which pila does not print; it now prints "
                     f"'{nearest.words}' ({nearest.where})")


def whole_quotes(flat, s, strings):
    """The offsets where the text has s as words of their own: not within other words, nor only
    as the start of a longer string that pila prints, as "Pila vuota" would be within
    "Pila vuota. Nessun elemento estratto"."""
    longer = [t.words for t in strings if t is not s and s.words in t.words]
    within = [(m.start(), m.end()) for words in longer
              for m in re.finditer(re.escape(words), flat.text)]
    return [m.start() for m in re.finditer(r"(?<!\w)" + re.escape(s.words) + r"(?!\w)", flat.text)
            if not any(start <= m.start() and m.end() <= end for start, end in within)]


def check_every(flat, strings, stale, glossed, troubles):
    """Names each string that the text does not quote, and returns them, so that a text that
    glosses the strings is not told apart that it does not gloss them."""
    # Where the text quotes an old copy of the string, that quote is the one fault to mend.
    copied = {id(nearest) for _, _, nearest in stale}
    # A line of the menu that the text does not describe is told by strings.py, which says where.
    missing = [s for s in strings if not whole_quotes(flat, s, strings) and id(s) not in copied
               and not MENU_LINE.match(s.words)]
    for s in missing:
        troubles.add(flat, None, None,
                     f"does not quote '{s.words}', which pila prints ({s.where}); this text "
                     "must quote every string that pila prints" +
                     (", and gloss it in English" if glossed else ""))
    return {id(s) for s in missing}


def normal(gloss):
    return " ".join(re.sub(r"[^\w\s]", " ", gloss.lower()).split())


def glosses(flat, s, copies):
    """(offset, gloss) for each gloss of s, or of an old copy of it that the text quotes: in
    brackets after its quote, in the next cell of a table, or, for a line of the menu, in
    brackets after its name, or after its name and a colon in brackets, as
    (Aggiungi un dato: push a number)."""
    found = []
    after = r"\s*[`\"”’»]?\s*(?:\(([^()]*)\)|\|\s*([^|]+?)\s*\|)"
    for words in dict.fromkeys([s.words] + copies):
        name = re.sub(r"^\d+\.\s*", "", words)
        for quoted in dict.fromkeys([words] + ([name] if name != words else [])):
            for match in re.finditer(r"(?<!\w)" + re.escape(quoted) + after, flat.text):
                found.append((match.start(), (match.group(1) or match.group(2)).strip()))
        for match in re.finditer(r"\(" + re.escape(name) + r":\s*([^()]*)\)", flat.text):
            found.append((match.start(), match.group(1).strip()))
    return sorted((offset, gloss.strip('"“”')) for offset, gloss in found)


def check_glosses(flats, strings, stale, missing, troubles):
    for s in strings:
        seen = []
        for index, flat in enumerate(flats):
            copies = [quoted for _, quoted, nearest in stale[flat.path] if nearest is s]
            found = glosses(flat, s, copies)
            if not found and index < 2 and id(s) not in missing[flat.path]:
                # Where the prose names it: a page quotes a line of the menu first in the menu.
                named = [number for number, text in prose(flat.path)
                         if any(pattern(form).search(text) for form in forms(s.words))]
                if named:
                    troubles.add_at(flat, named[0], f"quotes '{s.words}' without an English gloss "
                                    "in brackets after it")
            seen += [(flat, offset, gloss) for offset, gloss in found]
        if not seen:
            continue
        # The gloss that most places give is the one to keep, so that the odd one out is named.
        counts = collections.Counter(normal(gloss) for _, _, gloss in seen)
        kept = next(g for g in seen if counts[normal(g[2])] == max(counts.values()))
        first = where(*kept)
        for flat, offset, gloss in seen:
            if normal(gloss) != normal(kept[2]):
                # mdoc drops a word that is the name of one of its macros, as No or Ns.
                hint = (" (a word that mdoc takes for a macro, such as No, vanishes from a page "
                        "unless written \\&No)" if flat.rendered else "")
                troubles.add(flat, offset, gloss,
                             f"glosses '{s.words}' as ({gloss}), but {first} as ({kept[2]}): "
                             f"make them say the same{hint}")


class Troubles:
    """The faults found, each said once, in the order of the texts as given and of their lines,
    so that the first to mend comes first; a text's faults that stand at no line come after the
    others."""

    def __init__(self, paths):
        self.order = {path: index for index, path in enumerate(dict.fromkeys(paths))}
        self.found = {}

    def add(self, flat, offset, piece, message):
        if offset is None:
            key, place = (self.order[flat.path], 1, 0), flat.path
        else:
            place, line = locate(flat, offset, piece)
            key = (self.order[flat.path], 0, line)
        self.found.setdefault(f"{place}: {message}", key)

    def add_at(self, flat, line, message):
        self.found.setdefault(f"{flat.path}:{line}: {message}", (self.order[flat.path], 0, line))

    def __bool__(self):
        return bool(self.found)

    def __str__(self):
        return "\n".join(sorted(self.found, key=self.found.get))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--every", nargs="+", default=[], metavar="TEXT",
                        help="texts that quote every string pila prints")
    parser.add_argument("--some", nargs="+", default=[], metavar="TEXT",
                        help="texts that quote only some of them")
    parser.add_argument("--glossed", nargs="+", default=[], metavar="TEXT",
                        help="English texts that gloss them, as `Valore non valido` (\"Invalid "
                        "value\"): each string's glosses must say the same in all of them, and the "
                        "first two must gloss every string")
    groups = parser.parse_args()
    strings, unreadable = strings_in(sources())
    paths = groups.every + groups.some + groups.glossed
    troubles = Troubles(paths)
    read_texts = {path: read(path) for path in paths}
    stale = {path: [] for path in read_texts}
    missing = {path: set() for path in read_texts}
    for path in groups.every + groups.some:
        stale[path] = stale_quotes(read_texts[path], strings)
        check_quotes(read_texts[path], stale[path], troubles)
    for path in groups.every:
        missing[path] = check_every(read_texts[path], strings, stale[path],
                                    path in groups.glossed, troubles)
    check_glosses([read_texts[p] for p in groups.glossed], strings, stale, missing, troubles)
    if troubles or unreadable:
        raise Trouble("\n".join(unreadable + ([str(troubles)] if troubles else [])))
    print(f"{len(strings)} strings that pila prints, as {len(read_texts)} texts quote and gloss them")


if __name__ == "__main__":
    fail_on_trouble(main)
