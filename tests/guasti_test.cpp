// Input that cannot be read, output that cannot be written, and memory that runs out.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <optional>
#include <string>

#include "dialogo.h"
#include "processo.h"

namespace {

const auto M = kMenu;
const auto D = kDato;

TEST(IngressoIlleggibile, FinisceComeAllaFineMaConStato1) {
  for (const auto ingresso : {Avvio::Ingresso::kChiuso, Avvio::Ingresso::kCartella}) {
    SCOPED_TRACE(ingresso == Avvio::Ingresso::kChiuso ? "closed" : "a directory");
    Avvio avvio;
    avvio.ingresso = ingresso;
    VerificaEsito(Esegui("", avvio), Unisci({M, "\n"}), 1);
  }
}

// A read that fails once part of the input has come: what came whole counts, the answer that the
// failure cut short does not (it might have gone on), and the run ends with status 1.
class DialogoInterrotto : public Dialogo {};

TEST_P(DialogoInterrotto, FinisceConStato1SenzaLaRispostaTroncata) {
  Avvio avvio;
  avvio.ingresso = Avvio::Ingresso::kConnessione;  // reset once the input is sent
  VerificaEsito(Esegui(GetParam().ingresso, avvio), GetParam().uscita, 1);
}

INSTANTIATE_TEST_SUITE_P(IngressoInterrotto, DialogoInterrotto,
                         testing::Values(Caso{"NumeroTroncato", "1", Unisci({M, "\n"})},
                                         Caso{"NumeroIntero", "1\n", Unisci({M, D, "\n"})},
                                         Caso{"SegnoTroncato", "1\n-", Unisci({M, D, "\n"})},
                                         Caso{"RispostaNonValidaTroncata", "1 5\n2\nabc",
                                              Unisci({M, D, M, "5\n", M, "\n"})}),
                         NomeCaso);

// Output that stops fitting at any byte: pila has written exactly the bytes that fit, asks for
// nothing more although its input stays open, and exits 1.
TEST(UscitaLimitata, FinisceAlPrimoByteCheNonEntra) {
  const std::string ingresso = "1 42\n1 7\n3\n";  // no 4: pila would wait at the last prompt
  const std::string trascrizione = Unisci({M, D, M, D, M, "7\n42\n", M});
  for (size_t limite = 0; limite < trascrizione.size() && !HasFailure(); ++limite) {
    SCOPED_TRACE("room for " + std::to_string(limite) + " bytes");
    Avvio avvio;
    avvio.limite_uscita = limite;
    Processo processo(avvio);
    processo.Scrivi(ingresso);
    VerificaEsito(processo.ConcludiSenzaChiudere(), trascrizione.substr(0, limite), 1);
  }
}

TEST(UscitaPiena, NonLeggePiuEFinisceConStato1) {
  Avvio avvio;
  avvio.uscita_piena = true;
  {
    SCOPED_TRACE("input left open: pila must not wait for it");
    Processo processo(avvio);
    VerificaEsito(processo.ConcludiSenzaChiudere(), "", 1);
  }
  {
    SCOPED_TRACE("a whole dialogue, ended by choice 4");
    VerificaEsito(Esegui("1\n5\n2\n4\n", avvio), "", 1);
  }
}

#ifdef PILA_SANITIZE
constexpr bool kSanitizzato = true;
#else
constexpr bool kSanitizzato = false;
#endif

// Whether this machine lets the tests below hold pila to little more memory than it needs to
// start: that much is read from /proc, and the sanitizers reserve more address space than any
// such limit leaves.
bool LimiteImponibile() { return !kSanitizzato && std::ifstream("/proc/self/status").good(); }

// The address space pila needs while it waits at its first prompt, read from /proc. A pila that
// never gets there fails the test that asked.
rlim_t SpazioIniziale() {
  Processo processo;
  const std::string& uscita = processo.AttendiUscita(M.size());
  EXPECT_TRUE(Uguali(uscita, M)) << "pila did not write its first menu";
  std::ifstream stato("/proc/" + std::to_string(processo.Pid()) + "/status");
  for (std::string riga; std::getline(stato, riga);) {
    if (riga.rfind("VmPeak:", 0) == 0) {
      return std::stoull(riga.substr(7)) * 1024;
    }
  }
  ADD_FAILURE() << "no VmPeak in pila's /proc status";
  return 0;
}

// The room that LimiteStretto leaves pila beyond what it needs to start.
constexpr rlim_t kMargine = rlim_t{256} * 1024;

// A limit that leaves pila little room beyond what it needs to start, so that the tests below
// run out of memory soon, or show that reading needs none.
std::optional<rlim_t> LimiteStretto() {
  return LimiteImponibile() ? std::optional<rlim_t>(SpazioIniziale() + kMargine) : std::nullopt;
}

TEST(MemoriaEsaurita, IlDatoNonEntraELaPilaResta) {
  if (!LimiteImponibile()) {
    GTEST_SKIP() << "needs /proc and an address-space limit, which the sanitizers do not allow";
  }
  Avvio avvio;
  avvio.limite_memoria = LimiteStretto();
  ASSERT_FALSE(HasFailure());
  // Far more entries than the margin can hold: the last ones must all be refused.
  constexpr int kAggiunte = 150'000;
  // No entry prints more than a refused one; a little room above that is left for the rest.
  avvio.uscita_massima = kAggiunte * Unisci({M, D, kMemoria}).size() + (1u << 20);
  std::string ingresso;
  for (int i = 1; i <= kAggiunte; ++i) {
    ingresso += "1 " + std::to_string(i) + "\n";
  }
  ingresso += "2\n4\n";
  const Esito esito = Esegui(ingresso, avvio);
  ASSERT_EQ(esito.stato, 0);
  ASSERT_EQ(esito.errori, "");

  const std::string aggiunta = Unisci({M, D});
  const std::string rifiutata = Unisci({M, D, kMemoria});
  // Each entry that fits leaves a menu and a prompt, and so does the first one refused, before
  // its message. Counted so, rather than found by its message, a changed message shows below.
  ASSERT_TRUE(Uguali(esito.uscita.substr(0, aggiunta.size()), aggiunta));
  size_t richieste = 0;
  while (esito.uscita.compare(richieste * aggiunta.size(), aggiunta.size(), aggiunta) == 0) {
    ++richieste;
  }
  ASSERT_TRUE(richieste > 0 && richieste < kAggiunte) << "no entry was refused";
  const size_t entrate = richieste - 1;
  // The stack keeps its entries in blocks, at little more than 4 bytes each; a container that
  // grows by copying itself whole (a vector) holds both copies at once and fits far fewer.
  ASSERT_GE(entrate, kMargine / 8) << "the stack needs more than 8 bytes per entry";
  std::string attesa;
  for (size_t i = 0; i < entrate; ++i) {
    attesa += aggiunta;
  }
  for (size_t i = entrate; i < kAggiunte; ++i) {
    attesa += rifiutata;
  }
  attesa += Unisci({M, std::to_string(entrate) + "\n", M});
  EXPECT_TRUE(Uguali(esito.uscita, attesa));
}

// Reading skips, counts or drops what it is given: no answer, however long, needs memory.
TEST(RisposteLunghe, LetteInMemoriaCostante) {
  Avvio avvio;
  avvio.limite_memoria = LimiteStretto();  // where it cannot be set, the answers are still checked
  // Sixteen times the margin: a reader that kept an answer's bytes would run out of room long
  // before its end, and a longer answer would prove no more, only cost the suite time.
  constexpr size_t kLunghezza = 16 * kMargine;
  const struct {
    const char* nome;
    std::string ingresso;
    std::string uscita;
  } casi[] = {
      {"leading zeros", "1\n" + std::string(kLunghezza, '0') + "42\n2\n4\n",
       Unisci({M, D, M, "42\n", M})},
      {"letters", std::string(kLunghezza, 'x') + " 1\n4\n", Unisci({M, kNonValido, M})},
      {"digits past the range", std::string(kLunghezza, '9') + "\n4\n", Unisci({M, kNonValido, M})},
      {"blanks", "1" + std::string(kLunghezza, ' ') + "-3\n3\n4\n", Unisci({M, D, M, "-3\n", M})},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    VerificaEsito(Esegui(caso.ingresso, avvio), caso.uscita, 0);
  }
}

}  // namespace
