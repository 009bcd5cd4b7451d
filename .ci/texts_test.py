"""The reader of pila's strings, tried on C++ planted for it: each way of writing a string that
pila prints must be read, and each call that it cannot read must fail, naming the call.

Usage: python3 .ci/texts_test.py  (from anywhere)
"""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from texts import Trouble, strings_in  # noqa: E402


def read(source):
    """(the strings as (text, prompt, line), the troubles) of one planted file, t.cpp."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder, "t.cpp")
        path.write_text(source + "\n")  # as a source file ends
        strings, troubles = strings_in([path])
        prefix = str(path) + ":"
        return ([(s.text, s.prompt, int(s.where.rsplit(":", 1)[1])) for s in strings],
                [t.replace(prefix, "t.cpp:") for t in troubles])


class Read(unittest.TestCase):
    """Each way of writing a string that pila prints, read as the compiler reads it."""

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
         [("Menu", False, 2), ("Scelta ", True, 2)]),
        ("a raw literal",
         'void A() { ScriviRiga(R"x(a "quoted" )word)x"); }',
         [('a "quoted" )word', False, 1)]),
        ("comments that hold what looks like a call",
         '// ScriviRiga("in a comment");\n/* ScriviRiga("in a block\n comment"); */\n'
         'void A() { ScriviRiga("vero"); }',
         [("vero", False, 4)]),
        ("an empty line, which is not a string to quote",
         'void A() { ScriviRiga(""); }',
         []),
        ("the printers' own definitions, and ScriviNumero passing on digits",
         'void ScriviRiga(std::string_view testo) { std::cout << testo; }\n'
         'void ScriviNumero(int32_t numero) { ScriviRiga(std::to_string(numero)); }\n'
         'void ScriviRichiesta(std::string_view testo) { std::cout << testo; }',
         []),
    ]

    def test_each_way(self):
        for about, source, expected in self.CASES:
            with self.subTest(about):
                self.assertEqual(read(source), (expected, []))


class Unreadable(unittest.TestCase):
    """Each call whose string cannot be read fails, naming its file and line."""

    CASES = [
        ("a call that computes its string",
         'void A(int x) {\n  ScriviRiga(std::to_string(x));\n}',
         "t.cpp:2: ScriviRiga is not given a string literal"),
        ("a choice of two literals, of which xgettext reads only the first",
         'void A(bool c) { ScriviRiga(c ? "uno" : "due"); }',
         "t.cpp:1: ScriviRiga is not given a string literal"),
        ("a literal and what is added to it",
         'void A(const char* x) {\n  ScriviRiga(std::string("Valore non valido") + x);\n}',
         "t.cpp:2: ScriviRiga is not given a string literal"),
        ("a constant, which xgettext does not follow",
         'constexpr std::string_view kVuota = "Pila vuota";\nvoid A() { ScriviRiga(kVuota); }',
         "t.cpp:2: ScriviRiga is not given a string literal"),
        ("a parameter's default, which a caller may replace",
         'void A(const char* const testo = "Pila vuota") { ScriviRiga(testo); }',
         "t.cpp:1: ScriviRiga is not given a string literal"),
        ("a call with no literal, before one that has one on the next line",
         'void A() {\n  ScriviRichiesta(kDato);\n  ScriviRiga("x");\n}',
         "t.cpp:2: ScriviRichiesta is not given a string literal"),
        ("a printer handed on rather than called",
         'void A() {\n  auto scrivi = &ScriviRiga;\n}',
         "t.cpp:2: ScriviRiga is named other than called"),
    ]

    def test_each_is_named(self):
        for about, source, expected in self.CASES:
            with self.subTest(about):
                troubles = read(source)[1]
                self.assertEqual(len(troubles), 1, troubles)
                self.assertIn(expected, troubles[0])


    def test_a_literal_that_does_not_end(self):
        with self.assertRaisesRegex(Trouble, r"t\.cpp:1: warning: unterminated string literal"):
            read('void A() { ScriviRiga("Pila vuota); }')


if __name__ == "__main__":
    unittest.main()
