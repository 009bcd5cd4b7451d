"""The sessions that the texts show, run against pila.

Usage:
  sessions.py check PILA TEXT... [--optional TEXT...]
                                        every session of each TEXT, against the program PILA;
                                        a TEXT before --optional must show one at least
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
Blanks at the ends of lines are not compared in the piped ones, since Markdown and roff drop them.
"""

import difflib
import pathlib
import re
import subprocess
import sys

from texts import Trouble, fail_on_trouble, prompts

CMD_PROMPT = re.compile(r"^([A-Za-z]:\\[^>]*>)(.*)$")
ECHO = re.compile(r"^echo ([-+0-9 ]+?) ?\| (build/)?pila(\.exe)?$")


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


def sessions(path):
    """The blocks that start pila: (first line, command, the lines after it, cmd's prompt)."""
    found = []
    for start, lines in blocks(path):
        if not lines:
            continue
        cmd = CMD_PROMPT.match(lines[0])
        if lines[0].startswith("$ "):
            found.append((start, lines[0][2:], lines[1:], None))
        elif cmd:
            found.append((start, cmd.group(2), lines[1:], cmd.group(1)))
    return found


def run(pila, answers):
    result = subprocess.run([pila], input=answers.encode(), capture_output=True, timeout=20,
                            check=False)
    return result.stdout.decode(errors="replace"), result.returncode, result.stderr


def is_typed(command, cmd_prompt):
    """Whether a session is typed at a terminal, each answer after its prompt."""
    return cmd_prompt is None and re.fullmatch(r"(build/)?pila", command) is not None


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


def check_session(pila, path, start, command, lines, cmd_prompt, prompts_):
    name = f"{path}:{start}: the session '{command}'"
    echo = ECHO.match(command)
    if is_typed(command, cmd_prompt):
        answers = typed(lines, prompts_)
        if not answers:
            raise Trouble(f"{name} answers none of pila's prompts "
                          f"({', '.join(repr(p) for p in prompts_)}): is a prompt out of date?")
        output, status, errors = run(pila, "".join(a + "\n" for a in answers))
        expected = lines
        actual = echoed(output, answers, prompts_).split("\n")
        if actual and actual[-1] == "":
            actual.pop()
    elif echo and (echo.group(3) is None) == (cmd_prompt is None):
        output, status, errors = run(pila, echo.group(1) + "\n")
        # Windows' cmd starts its own prompt on a new line; a shell's follows pila's last prompt.
        shown = output + ("\n" + cmd_prompt if cmd_prompt else "$")
        expected = [line.rstrip() for line in lines]
        actual = [line.rstrip() for line in shown.split("\n")]
    else:
        raise Trouble(f"{name} is not one that CI can run: see .ci/sessions.py")
    if expected != actual:
        raise Trouble(differs(path, start + 1, expected, actual, command) +
                      f"\n{name} is not what pila prints: update the text to match the lines "
                      "marked +, or fix pila")
    if status != 0 or errors:
        raise Trouble(f"{name}: pila ended with status {status} and wrote {errors!r} to standard "
                      "error, where 0 and nothing are expected")


def check(pila, texts):
    prompts_ = prompts()
    required = texts[:texts.index("--optional")] if "--optional" in texts else texts
    texts = [t for t in texts if t != "--optional"]
    troubles, count = [], 0
    for path in texts:
        found = sessions(path)
        count += len(found)
        if not found and path in required:
            troubles.append(f"{path} shows no session")
        for session in found:
            try:
                check_session(pila, path, *session, prompts_)
            except Trouble as trouble:
                troubles.append(str(trouble))
    if troubles:
        raise Trouble("\n\n".join(troubles))
    print(f"{count} sessions in {len(texts)} texts: as pila prints them")


def reference(path, answers_file, expected_file):
    prompts_ = prompts()
    for start, command, lines, cmd_prompt in sessions(path):
        if is_typed(command, cmd_prompt):
            answers = typed(lines, prompts_)
            if not answers:
                raise Trouble(f"{path}:{start}: its first session answers none of pila's prompts")
            expected = [prompt_of(line, prompts_) or line + "\n" for line in lines]
            pathlib.Path(answers_file).write_text("".join(a + "\n" for a in answers))
            pathlib.Path(expected_file).write_text("".join(expected))
            return
    raise Trouble(f"{path} shows no session typed at a terminal")


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 5 and sys.argv[1] == "reference":
        reference(*sys.argv[2:])
    else:
        raise Trouble(__doc__)


if __name__ == "__main__":
    fail_on_trouble(main)
