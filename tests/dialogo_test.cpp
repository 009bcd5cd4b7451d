// The dialogue as users meet it: menu, commands, stack order, and answers in every accepted form.
#include "dialogo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "processo.h"

namespace {

TEST_P(Dialogo, ScriveLUscitaAttesa) {
  VerificaEsito(Esegui(GetParam().ingresso), GetParam().uscita, 0);
}

const auto M = kMenu;
const auto D = kDato;

INSTANTIATE_TEST_SUITE_P(
    Comandi, Dialogo,
    testing::Values(
        Caso{"FineSubito", "4\n", Unisci({M})},
        Caso{"ScambioTipico", "1\n42\n2\n4\n", Unisci({M, D, M, "42\n", M})},
        Caso{"UltimoEntratoPrimoUscito", "1\n1\n1\n2\n1\n3\n2\n3\n2\n4\n",
             Unisci({M, D, M, D, M, D, M, "3\n", M, "2\n1\n", M, kVuota, M})},
        Caso{"EstraiSuPilaVuota", "2\n2\n4\n", Unisci({M, kVuota, M, kVuota, M})},
        Caso{"SvuotaPilaVuotaNonScriveNulla", "3\n4\n", Unisci({M, M})},
        Caso{"SvuotaPoiEstrai", "1\n9\n3\n2\n4\n", Unisci({M, D, M, "9\n", M, kVuota, M})},
        Caso{"NumeriNegativi", "1\n-5\n2\n4\n", Unisci({M, D, M, "-5\n", M})},
        Caso{"EstremiA32Bit", "1\n-2147483648\n1\n2147483647\n1\n0\n3\n4\n",
             Unisci({M, D, M, D, M, D, M, "0\n2147483647\n-2147483648\n", M})},
        Caso{"DuplicatiConservati", "1\n7\n1\n7\n2\n2\n2\n4\n",
             Unisci({M, D, M, D, M, "7\n", M, "7\n", M, kVuota, M})},
        Caso{"DatiRimastiNonScrittiAllaFine", "1\n5\n1\n6\n4\n", Unisci({M, D, M, D, M})},
        Caso{"SceltePrimaDelloStessoMenu", "0\n-1\n5\n2147483647\n-2147483648\n4\n",
             Unisci({M, M, M, M, M, M})},
        Caso{"SegnoPiuEZeriIniziali", "1\n+8\n+3\n1\n-007\n003\n1\n00\n+0002\n4\n",
             Unisci({M, D, M, "8\n", M, D, M, "-7\n", M, D, M, "0\n", M})},
        // More zeros than a 32-bit number has digits, after a sign too.
        Caso{"MoltiZeriIniziali", "1\n-000000000000042\n1\n+000000000000007\n3\n4\n",
             Unisci({M, D, M, D, M, "7\n-42\n", M})},
        Caso{"RisposteAnticipateSuUnaRiga", "1 42 2 1 43 1 44 3 4\n",
             Unisci({M, D, M, "42\n", M, D, M, D, M, "44\n43\n", M})},
        Caso{"SpaziTabulazioniERitorniACapo", "  1\t\t42 \r\n\n\n 2\r\n\v\f4\r\n",
             Unisci({M, D, M, "42\n", M})},
        Caso{"NienteDopoLaScelta4", "4\n1\n5\n2\n", Unisci({M})}),
    NomeCaso);

TEST(Argomenti, SonoIgnorati) {
  Avvio avvio;
  avvio.argomenti = {"--help", "3", "-"};
  VerificaEsito(Esegui("1\n5\n2\n4\n", avvio), Unisci({M, D, M, "5\n", M}), 0);
}

// Each prompt must reach the reader before pila waits for the answer to it: the test reads it
// off the pipe first, and only then types the answer.
TEST(Richieste, VisibiliPrimaDiOgniAttesa) {
  Processo processo;
  std::string attesa;
  const auto Segue = [&](std::initializer_list<std::string_view> pezzi) {
    attesa += Unisci(pezzi);
    EXPECT_TRUE(Uguali(processo.AttendiUscita(attesa.size()), attesa));
  };
  Segue({M});
  processo.Scrivi("1\n");
  Segue({D});
  processo.Scrivi("42\n");
  Segue({M});
  processo.Scrivi("2\n");
  Segue({"42\n", M});
  processo.Scrivi("3\n");
  Segue({M});
  processo.Scrivi("4\n");
  VerificaEsito(processo.Concludi(), attesa, 0);
}

}  // namespace
