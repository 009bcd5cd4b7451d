"""The sessions and menus that the texts show, run against pila.

Usage:
  sessions.py check PILA [TEXT...]      every session and menu of each TEXT, against the program
                                        PILA (without TEXT, the texts that CI checks, each of
                                        which must show a session, or a menu for a zip's note)
  sessions.py update PILA [TEXT...]     rewrites each session and menu of each TEXT that is not
                                        what PILA prints with what it prints, and names each TEXT
                                        changed (without TEXT, the texts that CI checks)
  sessions.py reference TEXT ANSWERS EXPECTED
                                        TEXT's first session: the answers typed, one a line, and
                                        the bytes that pila must print for them

A session is a code block (```text in Markdown, .Bd -literal or .EX in a page) whose first line
starts pila:
  $ pila, $ build/pila             typed at a terminal: each answer follows its prompt;
  $ echo ANSWERS | pila            (or build/pila) piped: the answers are not echoed, and the
                                   shell's prompt $ follows pila's last prompt;
  C:\\...>echo ANSWERS | pila.exe  the same in Windows' Command Prompt, whose own prompt comes
                                   back on a line of its own.
A menu is a code block whose lines are all numbered ("1. ..."), or, in a zip's note, a run of
such lines indented by two blanks: it must be the menu as pila prints it.
Blanks at the ends of lines are not compared in the piped ones, since Markdown and roff drop them,
and not written there either. A page's lines are read and written with roff's escapes: a backslash
as \\e, and \\& before a line that starts with . or ', which roff would take for a request.
"""

import argparse
import difflib
import pathlib
import re
import subprocess

from texts import Trouble, fail_on_trouble, is_page, prompts

CMD_PROMPT = re.compile(r"^([A-Za-z]:\\[^>]*>)(.*)$")
ECHO = re.compile(r"^echo ([-+0-9 ]+?) ?\| (build/)?pila(\.exe)?$")
# The texts that CI checks: each shows a session, or, for a zip's note, the menu.
TEXTS = ["README.md", "README.it.md", "man/pila.1", "man/it/pila.1",
         "packaging/README-windows.txt.in", "packaging/LEGGIMI-windows.txt.in"]
MENU_LINE = re.compile(r"^(\s*)\d+\. \S")
UPDATE = "bash .ci/update-texts"


def from_roff(line):
    """A line of a page's literal block as its reader sees it."""
    return re.sub(r"\\(&|e|\\|-)", lambda m: {"&": "", "-": "-"}.get(m.group(1), "\\"), line)


def to_roff(line):
    line = line.replace("\\", "\\e")
    return "\\&" + line if line.startswith((".", "'")) else line


def blocks(path):
    """(line of the block's first line, its lines) for each code block of a text; in a zip's
    note, each run of numbered lines indented by two blanks."""
    found, inside = [], None
    note = path.endswith(".txt.in")
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        if note:
            numbered = re.match(r"^  \d+\. \S", line) is not None
            if numbered and inside is None:
                inside = (number, [])
            elif not numbered and inside is not None:
                found.append(inside)
                inside = None
            if numbered:
                inside[1].append(line)
        elif inside is None:
            if line == "```text" or line.startswith(".Bd -literal") or line == ".EX":
                inside = (number + 1, [])
        elif line in ("```", ".Ed", ".EE"):
            found.append(inside)
            inside = None
        else:
            inside[1].append(line)
    if note and inside is not None:
        found.append(inside)
    return found


class Menu:
    """A block of a text that shows pila's menu: lines are its source lines, from the one whose
    index is first."""

    def __init__(self, path, start, lines):
        self.path, self.first, self.lines = path, start - 1, lines
        self.indent = MENU_LINE.match(lines[0]).group(1)
        self.name = f"{path}:{start}: the menu"
        self.seen = [line[len(self.indent):] for line in lines]

    def written(self, menu):
        return [self.indent + line for line in menu]


def menus(path):
    return [Menu(path, start, lines) for start, lines in blocks(path)
            if lines and all(MENU_LINE.match(line) for line in lines)]


def menu_of(pila):
    """The menu's lines as pila prints them: between the empty line that opens its output and
    the first prompt."""
    output, status, errors = run(pila, "")
    lines = output.split("\n")
    ends = [i for i, line in enumerate(lines) if line.startswith(tuple(prompts()))]
    if status != 0 or errors or lines[0] != "" or not ends:
        raise Trouble(f"{pila}: given no input, it did not print its menu and end with status 0")
    return lines[1:ends[0]]


class Session:
    """A block of a text that starts pila: start is the line of its command, lines the source
    lines after that, and cmd_prompt the Command Prompt's own prompt for a cmd session."""

    def __init__(self, path, start, command, lines, cmd_prompt):
        self.path, self.start, self.first, self.command = path, start, start, command
        self.lines, self.cmd_prompt = lines, cmd_prompt
        self.name = f"{path}:{start}: the session '{command}'"

    @property
    def typed(self):
        """Whether it is typed at a terminal, each answer after its prompt."""
        return self.cmd_prompt is None and re.fullmatch(r"(build/)?pila", self.command) is not None

    @property
    def seen(self):
        """The lines after the command as the reader sees them; blanks at their ends dropped in a
        piped one."""
        lines = [from_roff(line) for line in self.lines] if is_page(self.path) else self.lines
        return lines if self.typed else [line.rstrip() for line in lines]

    def written(self, shown):
        """The source lines that show the lines shown, as this text writes them."""
        return [to_roff(line) for line in shown] if is_page(self.path) else list(shown)


def sessions(path):
    """The sessions of a text."""
    found = []
    for start, lines in blocks(path):
        if not lines:
            continue
        cmd = CMD_PROMPT.match(lines[0])
        if lines[0].startswith("$ "):
            found.append(Session(path, start, lines[0][2:], lines[1:], None))
        elif cmd:
            found.append(Session(path, start, cmd.group(2), lines[1:], cmd.group(1)))
    return found


def run(pila, answers):
    result = subprocess.run([pila], input=answers.encode(), capture_output=True, timeout=20,
                            check=False)
    return result.stdout.decode(errors="replace"), result.returncode, result.stderr


def prompt_of(line, prompts_):
    """The prompt that a line of a typed session starts with, an answer after it; or None."""
    return next((p for p in prompts_ if line.startswith(p) and len(line) > len(p)), None)


def typed(lines, prompts_):
    """The answers typed in a terminal session. A line that starts with something close to a
    prompt, as an old copy of one, still gives its last word as an answer, so that the diff
    shows the prompt that changed rather than every line after it."""
    answers = []
    for line in lines:
        prompt = prompt_of(line, prompts_)
        if prompt:
            answers.append(line[len(prompt):])
        elif " " in line.strip():
            before, answer = line.rsplit(" ", 1)
            if answer and any(difflib.SequenceMatcher(None, before + " ", p).ratio() >= 0.7
                              for p in prompts_):
                answers.append(answer)
    return answers


def echoed(output, answers, prompts_):
    """What a terminal shows of pila's output for the answers: each typed after its prompt."""
    shown, rest, remaining = [], output, list(answers)
    pattern = re.compile("|".join(re.escape(p) for p in prompts_))
    while remaining:
        match = pattern.search(rest)
        if not match:
            break
        shown.append(rest[:match.end()] + remaining.pop(0) + "\n")
        rest = rest[match.end():]
    return "".join(shown) + rest


def differs(path, start, expected, actual, what):
    """The unified diff of the text's lines (numbered as in the text) against pila's."""
    diff = difflib.unified_diff(expected, actual, f"{path} (as the text shows it)",
                                f"{what} (as pila prints it)", lineterm="")
    out = []
    for line in diff:
        hunk = re.match(r"^@@ -(\d+)(,\d+)? \+(\d+)(,\d+)? @@", line)
        if hunk:
            line = (f"@@ -{int(hunk.group(1)) + start - 1}{hunk.group(2) or ''}"
                    f" +{int(hunk.group(3)) + start - 1}{hunk.group(4) or ''} @@")
        out.append(line)
    return "\n".join(out)


def shown(pila, session, prompts_):
    """The lines that the session should show after its command, for its own answers, as pila
    prints them. pila must end with status 0 and write nothing to standard error."""
    echo = ECHO.match(session.command)
    if session.typed:
        answers = typed(session.seen, prompts_)
        if not answers:
            raise Trouble(f"{session.name} answers none of pila's prompts "
                          f"({', '.join(repr(p) for p in prompts_)}): is a prompt out of date?")
        output, status, errors = run(pila, "".join(a + "\n" for a in answers))
        lines = echoed(output, answers, prompts_).split("\n")
        if lines and lines[-1] == "":
            lines.pop()
    elif echo and (echo.group(3) is None) == (session.cmd_prompt is None):
        output, status, errors = run(pila, echo.group(1) + "\n")
        # Windows' cmd starts its own prompt on a new line; a shell's follows pila's last prompt.
        output += "\n" + session.cmd_prompt if session.cmd_prompt else "$"
        lines = [line.rstrip() for line in output.split("\n")]
    else:
        raise Trouble(f"{session.name} is not one that CI can run: see .ci/sessions.py")
    if status != 0 or errors:
        raise Trouble(f"{session.name}: pila ended with status {status} and wrote {errors!r} to "
                      "standard error, where 0 and nothing are expected")
    return lines


def shown_by(pila, block, prompts_):
    """What a session or a menu should show, as pila prints it."""
    return menu_of(pila) if isinstance(block, Menu) else shown(pila, block, prompts_)


def check_block(pila, block, prompts_):
    lines = shown_by(pila, block, prompts_)
    if block.seen != lines:
        raise Trouble(differs(block.path, block.first + 1, block.seen, lines,
                              block.name.split(": ", 1)[1]) +
                      f"\n{block.name} is not what pila prints: run {UPDATE}, which rewrites it "
                      "with the lines marked +, or fix pila")


def shows(path):
    """The sessions and menus of a text, from its last up."""
    return sorted(sessions(path) + menus(path), key=lambda block: block.first, reverse=True)


def check(pila, texts):
    prompts_ = prompts()
    troubles, count = [], 0
    for path in texts or TEXTS:
        found = shows(path)
        count += len(found)
        if not found:
            troubles.append(f"{path} shows no session and no menu")
        for block in found:
            try:
                check_block(pila, block, prompts_)
            except Trouble as trouble:
                troubles.append(str(trouble))
    if troubles:
        raise Trouble("\n\n".join(troubles))
    print(f"{count} sessions and menus in {len(texts or TEXTS)} texts: as pila prints them")


def update(pila, texts):
    """Rewrites each session and menu that is not what pila prints, and nothing else of the text."""
    prompts_ = prompts()
    troubles = []
    for path in texts or TEXTS:
        source = pathlib.Path(path).read_text()
        lines = source.split("\n")
        # From the last block up, so that a block that grows moves none still to be rewritten.
        for block in shows(path):
            try:
                new = shown_by(pila, block, prompts_)
            except Trouble as trouble:
                troubles.append(str(trouble))
                continue
            if block.seen != new:
                lines[block.first:block.first + len(block.lines)] = block.written(new)
        if "\n".join(lines) != source:
            pathlib.Path(path).write_text("\n".join(lines))
            print(f"{path}: its sessions and menus rewritten as pila prints them")
    if troubles:
        raise Trouble("\n".join(troubles) + "\nThese sessions are left as they were.")


def reference(path, answers_file, expected_file):
    prompts_ = prompts()
    for session in sessions(path):
        if session.typed:
            answers = typed(session.seen, prompts_)
            if not answers:
                raise Trouble(f"{path}:{session.start}: its first session answers none of pila's prompts")
            expected = [prompt_of(line, prompts_) or line + "\n" for line in session.seen]
            pathlib.Path(answers_file).write_text("".join(a + "\n" for a in answers))
            pathlib.Path(expected_file).write_text("".join(expected))
            return
    raise Trouble(f"{path} shows no session typed at a terminal")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 2)[2])
    actions = parser.add_subparsers(dest="action", required=True)
    for action, run_it in (("check", check), ("update", update)):
        sub = actions.add_parser(action)
        sub.add_argument("pila")
        sub.add_argument("texts", nargs="*")
        sub.set_defaults(run=lambda a, run_it=run_it: run_it(a.pila, a.texts))
    sub = actions.add_parser("reference")
    for name in ("text", "answers", "expected"):
        sub.add_argument(name)
    sub.set_defaults(run=lambda a: reference(a.text, a.answers, a.expected))
    arguments = parser.parse_args()
    arguments.run(arguments)


if __name__ == "__main__":
    fail_on_trouble(main)
