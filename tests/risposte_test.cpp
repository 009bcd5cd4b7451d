// Answers that are not whole numbers, input that ends, and a byte order mark: the same rules at
// both prompts.
#include <gtest/gtest.h>

#include <string>

#include "dialogo.h"

namespace {

const auto M = kMenu;
const auto D = kDato;
const auto V = kNonValido;

// A bad answer is reported and dropped with the rest of its line; later lines still count.
INSTANTIATE_TEST_SUITE_P(
    NonValide, Dialogo,
    testing::Values(Caso{"LettereScartanoLaRiga", "abc 1 7\n4\n", Unisci({M, V, M})},
                    Caso{"AllAggiuntaLasciaLaPila", "1\n5\n1\nxyz 2\n3\n4\n",
                         Unisci({M, D, M, D, V, M, "5\n", M})},
                    Caso{"SegnoSenzaCifre", "-\n+ 3\n1\n-\n2\n4\n",
                         Unisci({M, V, M, V, M, D, V, M, kVuota, M})},
                    Caso{"OltreIlLimiteAllaScelta",
                         "2147483648\n-2147483649 3\n99999999999999999999\n4\n",
                         Unisci({M, V, M, V, M, V, M})},
                    Caso{"OltreIlLimiteAllAggiunta", "1\n2147483648\n1\n-2147483649\n2\n4\n",
                         Unisci({M, D, V, M, D, V, M, kVuota, M})},
                    // Eleven digits with nothing wrong in their first ten: only a reader that
                    // keeps them all, its sign aside, sees that they are out of range.
                    Caso{"UndiciCifre", "10000000000\n1\n-10000000000\n2\n4\n",
                         Unisci({M, V, M, D, V, M, kVuota, M})},
                    Caso{"NumeroSeguitoDaLettere", "12abc 2\n4\n", Unisci({M, M, V, M})},
                    Caso{"PuntoDecimale", "1.5\n2\n4\n", Unisci({M, D, V, M, kVuota, M})},
                    Caso{"EsadecimaleNonLetto", "0x10\n4\n", Unisci({M, M, V, M})},
                    Caso{"ByteNonTestuali", std::string("\0\xff\x01 4\n4\n", 8), Unisci({M, V, M})},
                    Caso{"SenzaRitornoACapoFinale", "abc", Unisci({M, V, M, "\n"})},
                    Caso{"SegnoAllaFine", "1\n+", Unisci({M, D, V, M, "\n"})}),
    NomeCaso);

// The end of input ends the run at the prompt that meets it, with one newline and status 0; an
// answer that runs up to the end still counts.
INSTANTIATE_TEST_SUITE_P(
    FineIngresso, Dialogo,
    testing::Values(Caso{"Vuoto", "", Unisci({M, "\n"})},
                    Caso{"SoloSpazi", "  \n\t\r\n", Unisci({M, "\n"})},
                    Caso{"AllAggiunta", "1\n", Unisci({M, D, "\n"})},
                    Caso{"DopoUnNumeroSenzaRitornoACapo", "1\n5", Unisci({M, D, M, "\n"})},
                    Caso{"DopoUnComando", "1 5 2", Unisci({M, D, M, "5\n", M, "\n"})}),
    NomeCaso);

// A UTF-8 byte order mark is no answer, but only as the input's very first bytes, and only whole;
// anywhere else, or cut short, its bytes are a bad answer like any other.
const std::string B = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    MarcaUtf8, Dialogo,
    testing::Values(
        Caso{"AllInizioSaltata", B + "1 42 2 4\n", Unisci({M, D, M, "42\n", M})},
        Caso{"ComeLaSalvaIlBloccoNote", B + "2\r\n4\r\n", Unisci({M, kVuota, M})},
        Caso{"DaSola", B, Unisci({M, "\n"})},
        Caso{"SeguitaDaSpazi", B + " \n\t2\n4\n", Unisci({M, kVuota, M})},
        Caso{"Troncata", B.substr(0, 2) + "1 42\n2\n4\n", Unisci({M, V, M, kVuota, M})},
        Caso{"TroncataAFineRiga", B.substr(0, 1) + "\n2\n4\n", Unisci({M, V, M, kVuota, M})},
        Caso{"TroncataAllaFine", B.substr(0, 2), Unisci({M, V, M, "\n"})},
        // The cut mark began the input, so the whole one on the next line is past its start: a
        // reader that still looks for the mark after a bad answer skips it there.
        Caso{"TroncataPoiIntera", B.substr(0, 2) + "\n" + B + "2\n4\n", Unisci({M, V, M, V, M})},
        Caso{"DopoUnoSpazio", " " + B + "2\n4\n", Unisci({M, V, M})},
        Caso{"Ripetuta", B + B + "2\n4\n", Unisci({M, V, M})},
        Caso{"AllAggiunta", "1\n" + B + "5\n2\n4\n", Unisci({M, D, V, M, kVuota, M})},
        // Right after an answer, with no blank between: a reader that looks for the mark at
        // every answer's start would skip it there.
        Caso{"DopoUnaRisposta", "2" + B + "4\n4\n", Unisci({M, kVuota, M, V, M})}),
    NomeCaso);

}  // namespace
