"""The reader of pila's strings, tried on C++ planted for it: each way of writing a string that
pila prints must be read, and each call that it cannot read must fail, naming the call.

Usage: python3 .ci/texts_test.py  (from the top of the project, or anywhere)
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from texts import Trouble, strings_in  # noqa: E402

# (what the case is about, the C++ source, the strings as (text, prompt, line), or the words that
# the failure must say.)
CASES = [
    ("a literal on the call's line",
     'void A() { ScriviRiga("Pila vuota"); }',
     [("Pila vuota", False, 1)]),
    ("a prompt",
     'void A() { ScriviRichiesta("Dato = "); }',
     [("Dato = ", True, 1)]),
    ("a literal on the line after the call, as clang-format wraps a long one",
     'void A() {\n  ScriviRiga(\n      "Valore non valido");\n}',
     [("Valore non valido", False, 3)]),
    ("adjacent literals, on two lines",
     'void A() {\n  ScriviRiga("Memoria esaurita. "\n             "Dato non inserito");\n}',
     [("Memoria esaurita. Dato non inserito", False, 2)]),
    ("escapes: quote, backslash, tab, hex and octal",
     r'void A() { ScriviRiga("a \"b\" c\\d\te\x41\101"); }',
     [('a "b" c\\d\teAA', False, 1)]),
    ("a line end splits a string into lines, and only the last part is a prompt",
     'void A() {\n  ScriviRichiesta("Menu\\n"\n                  "Scelta ");\n}',
     [("Menu", False, 2), ("Scelta ", True, 3)]),
    ("a constexpr string_view in an anonymous namespace",
     'namespace {\nconstexpr std::string_view kVuota = "Pila vuota";\n}\n'
     'void A() { ScriviRiga(kVuota); }',
     [("Pila vuota", False, 2)]),
    ("a const pointer to const char",
     'const char* const kFine = "4. Fine";\nvoid A() { ScriviRiga(kFine); }',
     [("4. Fine", False, 1)]),
    ("a constexpr array of char, in braces",
     'constexpr char kFine[]{"4. Fine"};\nvoid A() { ScriviRiga(kFine); }',
     [("4. Fine", False, 1)]),
    ("a raw literal",
     'void A() { ScriviRiga(R"x(a "quoted" )word)x"); }',
     [('a "quoted" )word', False, 1)]),
    ("comments, and strings and characters that hold what looks like a call",
     '// ScriviRiga("in a comment");\n/* ScriviRiga("in a block\n comment"); */\n'
     'const char* kFinto = "ScriviRiga(\\"in a string\\")";\nchar c = \'"\';\n'
     'int n = 1\'000;\nvoid A() { ScriviRiga("vero"); }',
     [("vero", False, 7)]),
    ("an empty line, which is not a string to quote",
     'void A() { ScriviRiga(""); }',
     []),
    ("the printers' own definitions, and ScriviNumero passing on digits",
     'void ScriviRiga(std::string_view testo) { std::cout << testo; }\n'
     'void ScriviNumero(int32_t numero) { ScriviRiga(std::to_string(numero)); }\n'
     'void ScriviRichiesta(std::string_view testo);',
     []),
    ("a call that computes its string",
     'void A(int x) {\n  ScriviRiga(std::to_string(x));\n}',
     "t.cpp:2: ScriviRiga(std::to_string(x))"),
    ("a variable that is not constant",
     'std::string kVuota = "Pila vuota";\nvoid A() { ScriviRiga(kVuota); }',
     "t.cpp:2: ScriviRiga(kVuota)"),
    ("a parameter's default, which a caller may replace",
     'void A(const char* const testo = "Pila vuota", int volte = 1) { ScriviRiga(testo); }',
     "t.cpp:1: ScriviRiga(testo)"),
    ("a constant of another file",
     'void A() { ScriviRichiesta(kDato); }',
     "t.cpp:1: ScriviRichiesta(kDato)"),
    ("a constant given two values",
     'namespace a { const char* const kX = "uno"; }\nnamespace b { const char* const kX = "due"; }\n'
     'void A() { ScriviRiga(kX); }',
     "t.cpp:3: ScriviRiga(kX)"),
    ("a printer handed on rather than called",
     'void A() {\n  auto scrivi = &ScriviRiga;\n}',
     "t.cpp:2: ScriviRiga is used other than called"),
    ("a literal that does not end",
     'void A() { ScriviRiga("Pila vuota); }',
     "t.cpp:1: a literal that does not end"),
]


def outcome(source):
    try:
        strings, unreadable = strings_in("t.cpp", source)
    except Trouble as trouble:
        return str(trouble)
    if unreadable:
        return "\n".join(unreadable)
    return [(s.text, s.prompt, int(s.where.rsplit(":", 1)[1])) for s in strings]


def main():
    wrong = []
    for about, source, expected in CASES:
        got = outcome(source)
        right = expected in got if isinstance(expected, str) and isinstance(got, str) else got == expected
        if not right:
            wrong.append(f"{about}:\n  expected {expected!r}\n  got      {got!r}")
    if wrong:
        sys.exit("The reader of src/ misreads:\n" + "\n".join(wrong))
    print("The reader of src/ reads each planted string, and names each call it cannot read")


if __name__ == "__main__":
    main()
