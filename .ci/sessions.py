"""The sessions that the texts show, run against pila.

Usage:
  sessions.py check PILA [TEXT... [--optional TEXT...]]
                                        every session of each TEXT, against the program PILA;
                                        a TEXT before --optional must show one at least (without
                                        TEXT, the texts that CI checks)
  sessions.py update PILA [TEXT...]     rewrites each session of each TEXT that is not what PILA
                                        prints with what it prints, and names each TEXT changed
                                        (without TEXT, the texts that CI checks)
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
Blanks at the ends of lines are not compared in the piped ones, since Markdown and roff drop them,
and not written there either. A page's lines are read and written with roff's escapes: a backslash
as \\e, and \\& before a line that starts with . or ', which roff would take for a request.
"""

import difflib
import pathlib
import re
import subprocess
import sys

from texts import Trouble, fail_on_trouble, is_page, prompts

CMD_PROMPT = re.compile(r"^([A-Za-z]:\\[^>]*>)(.*)$")
ECHO = re.compile(r"^echo ([-+0-9 ]+?) ?\| (build/)?pila(\.exe)?$")
# The texts that CI checks, and those of them that must show a session.
TEXTS = ["README.md", "README.it.md", "man/pila.1", "man/it/pila.1", "BUILDING.md", "COMPILARE.md"]
REQUIRED = TEXTS[:4]
UPDATE = "bash .ci/update-texts"


def from_roff(line):
    """A line of a page's literal block as its reader sees it."""
    return re.sub(r"\\(&|e|\\|-)", lambda m: {"&": "", "-": "-"}.get(m.group(1), "\\"), line)


def to_roff(line):
    line = line.replace("\\", "\\e")
    return "\\&" + line if line.startswith((".", "'")) else line


def blocks(path):
    """(line of the block's first line, its lines) for each code block of a text."""
    found, inside = [], None
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        if inside is None:
            if line == "```text" or line.startswith(".Bd -literal") or line == ".EX":
                inside = (number + 1, [])
        elif line in ("```", ".Ed", ".EE"):
            found.append(inside)
            inside = None
        else:
            inside[1].append(line)
    return found


class Session:
    """A block of a text that starts pila: start is the line of its command, lines the source
    lines after that, and cmd_prompt the Command Prompt's own prompt for a cmd session."""

    def __init__(self, path, start, command, lines, cmd_prompt):
        self.path, self.start, self.command = path, start, command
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


def check_session(pila, session, prompts_):
    lines = shown(pila, session, prompts_)
    if session.seen != lines:
        raise Trouble(differs(session.path, session.start + 1, session.seen, lines, session.command) +
                      f"\n{session.name} is not what pila prints: run {UPDATE}, which rewrites it "
                      "with the lines marked +, or fix pila")


def texts_of(arguments):
    """The texts named, and those of them that must show a session; the texts that CI checks
    where none is named."""
    if not arguments:
        return TEXTS, REQUIRED
    required = arguments[:arguments.index("--optional")] if "--optional" in arguments else arguments
    return [t for t in arguments if t != "--optional"], required


def check(pila, arguments):
    prompts_ = prompts()
    texts, required = texts_of(arguments)
    troubles, count = [], 0
    for path in texts:
        found = sessions(path)
        count += len(found)
        if not found and path in required:
            troubles.append(f"{path} shows no session")
        for session in found:
            try:
                check_session(pila, session, prompts_)
            except Trouble as trouble:
                troubles.append(str(trouble))
    if troubles:
        raise Trouble("\n\n".join(troubles))
    print(f"{count} sessions in {len(texts)} texts: as pila prints them")


def update(pila, arguments):
    """Rewrites each session that is not what pila prints, and nothing else of the text."""
    prompts_ = prompts()
    troubles = []
    for path in texts_of(arguments)[0]:
        source = pathlib.Path(path).read_text()
        lines = source.split("\n")
        # From the last session up, so that a block that grows moves none still to be rewritten.
        for session in reversed(sessions(path)):
            try:
                new = shown(pila, session, prompts_)
            except Trouble as trouble:
                troubles.append(str(trouble))
                continue
            if session.seen != new:
                lines[session.start:session.start + len(session.lines)] = session.written(new)
        if "\n".join(lines) != source:
            pathlib.Path(path).write_text("\n".join(lines))
            print(path)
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
    if len(sys.argv) >= 3 and sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "update":
        update(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 5 and sys.argv[1] == "reference":
        reference(*sys.argv[2:])
    else:
        raise Trouble(__doc__)


if __name__ == "__main__":
    fail_on_trouble(main)
