"""The strings that pila prints, checked wherever the texts quote them.

Usage: quotes.py --every TEXT... [--some TEXT...] [--glossed TEXT...]

  --every    texts that quote every string pila prints (the menu's lines, the prompts and the
             messages); each must quote each of them.
  --some     texts that quote only some of them.
  --glossed  English texts that gloss them, as `Valore non valido` ("Invalid value"); each
             string's glosses must say the same in all of them, and the first two texts must
             gloss every string.

Every text is read as its reader sees it (Markdown's prose, a page as mandoc renders it, a text
file as it is), with its lines joined, so that a quote wrapped over two lines is found whole.
A quote that comes close to a string that pila prints, but is not that string or a part of it,
is taken for an old copy of it and fails.
"""

import difflib
import re
import sys

from texts import Trouble, fail_on_trouble, printed_strings, read, where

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


def check_quotes(flat, strings, troubles):
    for offset, quoted in quotes(flat):
        # A single word is a name, as of a function, never a copy of a line or a prompt.
        if len(quoted) < SHORTEST or " " not in quoted or any(quoted in s.words or s.words in quoted for s in strings):
            continue
        nearest = max(strings, key=lambda s: difflib.SequenceMatcher(None, quoted, s.words).ratio())
        if difflib.SequenceMatcher(None, quoted, nearest.words).ratio() >= CLOSE:
            troubles.append(f"{where(flat, offset, quoted)}: quotes '{quoted}', which pila does not "
                            f"print; it prints '{nearest.words}' ({nearest.where})")


def check_every(flat, strings, troubles):
    for s in strings:
        if s.words not in flat.text:
            troubles.append(f"{flat.path}: does not quote '{s.words}', which pila prints "
                            f"({s.where}); this text must quote every string that pila prints")


def normal(gloss):
    return " ".join(re.sub(r"[^\w\s]", " ", gloss.lower()).split())


def glosses(flat, s):
    """(offset, gloss) for each gloss of s: in brackets after its quote, in the next cell of a
    table, or after its name and a colon in brackets, as (Aggiungi un dato: add a number)."""
    found = []
    after = r"\s*[`\"”’»]?\s*(?:\(([^()]*)\)|\|\s*([^|]+?)\s*\|)"
    for match in re.finditer(re.escape(s.words) + after, flat.text):
        found.append((match.start(), (match.group(1) or match.group(2)).strip()))
    name = re.sub(r"^\d+\.\s*", "", s.words)
    for match in re.finditer(r"\(" + re.escape(name) + r":\s*([^()]*)\)", flat.text):
        found.append((match.start(), match.group(1).strip()))
    return [(offset, gloss.strip('"“”')) for offset, gloss in found]


def check_glosses(flats, strings, troubles):
    for s in strings:
        seen = []
        for index, flat in enumerate(flats):
            found = glosses(flat, s)
            if not found and index < 2:
                troubles.append(f"{flat.path}: does not gloss '{s.words}' in English")
            seen += [(where(flat, offset, gloss), gloss, flat.rendered) for offset, gloss in found]
        for place, gloss, in_page in seen[1:]:
            if normal(gloss) != normal(seen[0][1]):
                # mdoc drops a word that is the name of one of its macros, as No or Ns.
                hint = (" (a word that mdoc takes for a macro, such as No, vanishes from a page "
                        "unless written \\&No)" if in_page else "")
                troubles.append(f"{place}: glosses '{s.words}' as ({gloss}), but {seen[0][0]} "
                                f"as ({seen[0][1]}): make them say the same{hint}")


def main():
    groups, current = {"--every": [], "--some": [], "--glossed": []}, None
    for argument in sys.argv[1:]:
        if argument in groups:
            current = groups[argument]
        elif current is None:
            raise Trouble(__doc__)
        else:
            current.append(argument)
    strings = printed_strings()
    troubles = []
    read_texts = {path: read(path) for group in groups.values() for path in group}
    for path in groups["--every"] + groups["--some"]:
        check_quotes(read_texts[path], strings, troubles)
    for path in groups["--every"]:
        check_every(read_texts[path], strings, troubles)
    check_glosses([read_texts[p] for p in groups["--glossed"]], strings, troubles)
    if troubles:
        raise Trouble("\n".join(dict.fromkeys(troubles)))
    print(f"{len(strings)} strings that pila prints, as {len(read_texts)} texts quote and gloss them")


if __name__ == "__main__":
    fail_on_trouble(main)
