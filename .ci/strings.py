"""pila's strings as the texts last quoted them, and the old ones that no text may hold.

Usage:
  strings.py check    the catalogue .ci/strings.po is pila's strings as src/ prints them; no
                      text holds a string that pila no longer prints, or one split over two
                      lines; each page describes every string, and each README's table every
                      line of the menu: each fault is named at its place
  strings.py update   after a change to src/: each string that changed is carried into every
                      text that quotes it whole, each such place is named so that the words
                      around it can be read again, and the catalogue is written anew

The catalogue is a PO file: xgettext reads the strings from src/, and msgmerge pairs each changed
string with the one it replaced, as it does for a translator. The strings that pila printed once
and prints no longer stay in it as obsolete entries (#~), so that a copy of one left in any text
fails for good, not only in the change that retired it.
"""

import argparse
import difflib
import pathlib
import re
import subprocess
import tempfile

from sessions import blocks
from texts import (Trouble, catalogue, fail_on_trouble, is_page, quote, sources, strings_in,
                   xgettext)

CATALOGUE = pathlib.Path(".ci/strings.po")
UPDATE = "bash .ci/update-texts"
# A line of the menu, and its name without the number.
MENU_LINE = re.compile(r"^\d+\. (.+)$")


def texts():
    """Every text of the project that can quote pila's strings: all that git tracks, but for the
    program, its tests, CI's own code and catalogue, and the text manuals, which are made from
    the pages."""
    listed = subprocess.run(["git", "ls-files", "-z"], capture_output=True, text=True, check=True)
    found = []
    for name in listed.stdout.split("\0"):
        if not name or re.match(r"(src|tests|\.ci)/|man/.*\.txt$", name):
            continue
        try:
            pathlib.Path(name).read_text(encoding="utf-8")
        except (UnicodeDecodeError, FileNotFoundError):
            continue
        found.append(name)
    return found


def forms(words):
    """The string, and a menu line's name, as a text may quote them, as in (Svuota pila: empty
    the stack); a name of one word, as Fine, is also a word of the prose, and is left out."""
    menu_line = MENU_LINE.match(words)
    return [words] + ([menu_line.group(1)] if menu_line and " " in menu_line.group(1) else [])


def pattern(words):
    """words as words of their own, also as a page writes them, with \\  for a space."""
    body = r"(?: |\\ )".join(re.escape(word) for word in words.split(" "))
    return re.compile(r"(?<![\w\\])" + body + r"(?!\w)")


def words_of(text):
    return " ".join(text.split())


def current():
    """pila's strings, as xgettext reads them now; an empty line has no words to quote."""
    return [e for e in catalogue(xgettext(sources())) if e.msgid]


def kept():
    """The catalogue as last written: the strings that the texts quote, and the old ones."""
    if not CATALOGUE.exists():
        raise Trouble(f"{CATALOGUE} is missing: run {UPDATE}")
    return [e for e in catalogue(CATALOGUE.read_text()) if e.msgid]


def write(entries, retired):
    out = []
    for entry in entries:
        out += [f"#. {c}" for c in entry.comments]
        out += [f"msgid {quote(entry.msgid)}", f"msgstr {quote(entry.msgid)}", ""]
    for old in sorted(retired):
        out += [f"#~ msgid {quote(old)}", f"#~ msgstr {quote(old)}", ""]
    header = ("# pila's strings as the texts quote them, written by bash .ci/update-texts; the\n"
              "# obsolete ones (#~) are those that pila prints no longer, which no text may hold.\n\n")
    CATALOGUE.write_text(header + "\n".join(out).rstrip("\n") + "\n")


def within(line, start, end, longer):
    """Whether line[start:end] lies inside one of the longer strings that pila prints."""
    return any(m.start() <= start and end <= m.end()
               for words in longer for m in pattern(words).finditer(line))


def carry(old, new, printed):
    """Writes new wherever a text quotes old whole on one line; returns the places."""
    places = []
    longer = [p for p in printed if old in p and p != old]
    for name in texts():
        path = pathlib.Path(name)
        lines = path.read_text(encoding="utf-8").split("\n")
        changed = False
        for index, line in enumerate(lines):
            def replace(match, line=line):
                if within(line, match.start(), match.end(), longer):
                    return match.group()
                return new.replace(" ", "\\ ") if "\\ " in match.group() else new
            mended = pattern(old).sub(replace, line)
            if mended != line:
                lines[index], changed = mended, True
                places.append(f"{name}:{index + 1}")
        if changed:
            path.write_text("\n".join(lines), encoding="utf-8")
    return places


def update(_):
    now = current()
    if not CATALOGUE.exists():
        write(now, set())
    before = kept()
    printed = {words_of(e.msgid) for e in now}
    with tempfile.TemporaryDirectory() as folder:
        template = pathlib.Path(folder, "pila.pot")
        template.write_text(xgettext(sources()))
        merged = subprocess.run(["msgmerge", "--quiet", "--previous", "--no-wrap", "--output-file=-",
                                 str(CATALOGUE), str(template)],
                                capture_output=True, text=True, check=False)
    if merged.returncode != 0:
        raise Trouble(f"msgmerge could not pair the strings: {merged.stderr.strip()}")
    pairs = []
    for entry in catalogue(merged.stdout):
        old = words_of(entry.previous or "")
        # A new string that only looks like one still printed is an addition, not a change.
        if not entry.obsolete and "fuzzy" in entry.flags and old and old not in printed:
            pairs += list(zip(forms(old), forms(words_of(entry.msgid))))
    for old, new in pairs:
        places = carry(old, new, printed)
        if places:
            print(f"'{old}' is now '{new}' in these lines: read each again, and mend its English "
                  "gloss where it has one")
            print("".join(f"  {place}\n" for place in places), end="")
    retired = {words_of(e.msgid) for e in before} - printed
    carried = {old for old, _ in pairs}
    for old in sorted(words_of(e.msgid) for e in before if not e.obsolete):
        if old in retired and old not in carried:
            print(f"'{old}' is printed no longer, and no new string is close enough to carry into "
                  "its places: bash .ci/run texts names each line that still holds it")
    if [e.msgid for e in before if not e.obsolete] != [e.msgid for e in now]:
        print(f"{CATALOGUE}: written anew, with pila's strings as src/ prints them now")
    write(now, retired)


def holders(words, printed, names):
    """(FILE:LINE, whether split over two lines) of each place in the texts that holds words as
    words of their own, and not only as part of a longer string that pila prints."""
    places = []
    longer = [p for p in printed if words in p and p != words]
    for name in names:
        lines = pathlib.Path(name).read_text(encoding="utf-8").split("\n")
        if is_page(name):
            lines = [re.sub(r"\\[&%]", "", line.replace("\\-", "-")) for line in lines]
        for index, line in enumerate(lines):
            after = lines[index + 1] if index + 1 < len(lines) else ""
            pair = " ".join((line + " " + after).split())
            head = len(" ".join(line.split()))
            for match in pattern(words).finditer(pair):
                if match.start() < head and not within(pair, match.start(), match.end(), longer):
                    places.append((f"{name}:{index + 1}", match.end() > head))
    return places


# Each page describes the whole dialogue: every line of the menu, every prompt, every message.
PAGES = ["man/pila.1", "man/it/pila.1"]
# Each README gives the menu as a table, a row for each of its lines.
TABLES = ["README.md", "README.it.md"]


def prose(name):
    """(line, text) of a text without the sessions and menus that update-texts writes."""
    written = {number for start, lines in blocks(name) for number in range(start, start + len(lines))}
    for number, line in enumerate(pathlib.Path(name).read_text(encoding="utf-8").split("\n"), 1):
        if number not in written:
            yield number, re.sub(r"\\[&%]", "", line.replace("\\ ", " ")) if is_page(name) else line


def named_at(lines, words):
    """The numbers of the lines that name words; a line of the menu may be named without its
    number, even by a name of one word (Fine)."""
    menu_line = MENU_LINE.match(words)
    names = [words] + ([menu_line.group(1)] if menu_line else [])
    return [number for number, text in lines if any(pattern(n).search(text) for n in names)]


def undescribed(printed, prompts):
    """A trouble for each string that a page does not describe, apart from the sessions and menus
    that update-texts writes, placed where its description belongs."""
    troubles = []
    menu = [w for w in printed if MENU_LINE.match(w)]
    for name in PAGES:
        lines = list(prose(name))
        last_choice = max((n for words in menu for n in named_at(lines, words)), default=1)
        diagnostics = [(number, heading.group(1)) for number, text in lines
                       for heading in [re.match(r"\.S[Hh] \"?(DIAGNOS\w*)", text)] if heading]
        for words in (w for w in printed if not named_at(lines, w)):
            if words in menu:
                place, where = last_choice, "among the choices, after the last one described here"
            elif words in prompts:
                place, where = last_choice, "in the choice that asks it"
            else:
                place, section = diagnostics[0] if diagnostics else (1, "DIAGNOSTICS")
                where = f"in {section}, which starts here, or in place of the old string it replaces"
            troubles.append(f"{name}:{place}: says nothing of '{words}', which pila prints: "
                            f"describe it {where}")
    return troubles


def missing_rows(printed):
    """A trouble for each line of the menu that a README's table has no row for, placed at the
    table's last row of the menu."""
    troubles = []
    menu = [w for w in printed if MENU_LINE.match(w)]
    for name in TABLES:
        rows = [(number, line) for number, line in prose(name) if line.startswith("|")]
        last = max((n for n, line in rows if any(f"`{w}`" in line for w in menu)), default=None)
        for words in menu:
            if not any(f"`{words}`" in line for _, line in rows):
                after = f"after line {last}" if last else "in the menu's table"
                troubles.append(f"{name}:{last or 1}: the menu's table has no row for `{words}`: "
                                f"add one {after}")
    return troubles


def check(_):
    # A call whose words xgettext cannot read would leave its string out of every check below.
    unreadable = strings_in(sources())[1]
    if unreadable:
        raise Trouble("\n".join(unreadable))
    now, before = current(), kept()
    if [e.msgid for e in now] != [e.msgid for e in before if not e.obsolete]:
        raise Trouble(f"src/ prints other strings than {CATALOGUE} holds: run {UPDATE}, which "
                      "carries each changed string into the texts that quote it")
    printed = [words_of(e.msgid) for e in now]
    names, troubles = texts(), []
    for words in (form for p in printed for form in forms(p) if " " in form):
        troubles += [f"{place}: '{words}' is split over two lines: keep it on one, where a reader "
                     f"can search for it and {UPDATE} can carry a change to it"
                     for place, split in holders(words, printed, names) if split]
    troubles += undescribed(printed, {words_of(e.msgid) for e in now if "prompt" in e.comments})
    troubles += missing_rows(printed)
    for entry in (e for e in before if e.obsolete):
        named = set()  # a line that holds the whole string is not told again for its name
        for old in forms(words_of(entry.msgid)):
            nearest = difflib.get_close_matches(old, printed, n=1, cutoff=0.5)
            hint = f" (it now prints '{nearest[0]}'?)" if nearest else ""
            places = [place for place, _ in holders(old, printed, names) if place not in named]
            named.update(places)
            troubles += [f"{place}: holds '{old}', which pila prints no longer{hint}" for place in places]
    if troubles:
        raise Trouble("\n".join(sorted(dict.fromkeys(troubles), key=place_order)))
    print(f"{len(now)} strings as src/ prints them, each on one line wherever it stands, described "
          "by both pages, and no text holds an old one")


def place_order(message):
    name, line = message.split(":")[:2]
    return name, int(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    actions = parser.add_subparsers(dest="action", required=True)
    actions.add_parser("check").set_defaults(run=check)
    actions.add_parser("update").set_defaults(run=update)
    arguments = parser.parse_args()
    arguments.run(arguments)


if __name__ == "__main__":
    fail_on_trouble(main)
