// Typing at a terminal: Ctrl-D sends the text typed so far, and on an empty line ends the input.
#include <gtest/gtest.h>

#include <string>

#include "dialogo.h"
#include "processo.h"

namespace {

const auto M = kMenu;
const auto D = kDato;
const auto V = kNonValido;
const std::string F(1, kCtrlD);

// pila must end by itself, as it does at the end of a pipe: nothing closes a terminal's input.
class DialogoAlTerminale : public Dialogo {};

TEST_P(DialogoAlTerminale, FinisceAlCtrlDComeAllaFineDiUnTubo) {
  Avvio avvio;
  avvio.ingresso = Avvio::Ingresso::kTerminale;
  Processo processo(avvio);
  processo.Scrivi(GetParam().ingresso);
  VerificaEsito(processo.ConcludiSenzaChiudere(), GetParam().uscita, 0);
}

// The text before a Ctrl-D is one read and the Ctrl-D on the empty line after it another, so an
// answer that runs up to the end of input is only known to be whole once the end has been seen.
INSTANTIATE_TEST_SUITE_P(
    Terminale, DialogoAlTerminale,
    testing::Values(Caso{"AllaScelta", F, Unisci({M, "\n"})},
                    Caso{"AllAggiunta", "1\n" + F, Unisci({M, D, "\n"})},
                    Caso{"DopoUnSegno", "+" + F + F, Unisci({M, V, M, "\n"})},
                    Caso{"DopoUnMenoAllAggiunta", "1\n-" + F + F, Unisci({M, D, V, M, "\n"})},
                    Caso{"DopoUnNumeroOltreIlLimite", "99999999999" + F + F,
                         Unisci({M, V, M, "\n"})},
                    Caso{"DopoLettere", "abc" + F + F, Unisci({M, V, M, "\n"})},
                    Caso{"DopoUnNumeroAllAggiunta", "1\n5" + F + F, Unisci({M, D, M, "\n"})},
                    Caso{"DopoUnaScelta", "2" + F + F, Unisci({M, kVuota, M, "\n"})},
                    Caso{"UnCtrlDDentroLaRigaNonFinisce", "1 5" + F + " 2\n" + F,
                         Unisci({M, D, M, "5\n", M, "\n"})}),
    NomeCaso);

}  // namespace
