// Every line and every prompt reaches standard output in a write of its own, as soon as it is
// written: what a terminal, a pipe or a log shows at any moment is whole lines and prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogo.h"
#include "processo.h"

namespace {

// The texts cut into what pila must write one at a time: each line, and a prompt on its own.
std::vector<std::string> Pezzi(std::initializer_list<std::string_view> testi) {
  std::vector<std::string> pezzi;
  for (std::string_view testo : testi) {
    while (!testo.empty()) {
      const size_t fine = std::min(testo.find('\n'), testo.size() - 1) + 1;
      pezzi.emplace_back(testo.substr(0, fine));
      testo.remove_prefix(fine);
    }
  }
  return pezzi;
}

// The data of each write to standard output that strace saw, in order. Any other line but a write
// to a file of pila's own (the sanitizers' runtime makes some) is kept whole, so that the
// comparison shows it: a write to standard error, say.
std::vector<std::string> Scritture(const std::string& traccia) {
  constexpr std::string_view kInizio = "write(1, \"";
  std::vector<std::string> scritture;
  std::istringstream righe(traccia);
  for (std::string riga; std::getline(righe, riga);) {
    if (riga.rfind("write(", 0) == 0 && riga.rfind("write(1,", 0) != 0 &&
        riga.rfind("write(2,", 0) != 0) {
      continue;
    }
    if (riga.rfind(kInizio, 0) != 0) {
      scritture.push_back("strace: " + riga);
      continue;
    }
    std::string dati;  // strace -xx writes every byte as \xHH
    for (size_t i = kInizio.size(); riga.compare(i, 2, "\\x") == 0; i += 4) {
      dati += static_cast<char>(std::stoi(riga.substr(i + 2, 2), nullptr, 16));
    }
    scritture.push_back(dati);
  }
  return scritture;
}

TEST(Scritture, UnaPerRigaEPerRichiesta) {
  Avvio avvio;
  // LeakSanitizer, in the sanitizer build, cannot work under ptrace and would fail the run.
  avvio.davanti = {"strace",
                   "-qq",
                   "-xx",
                   "-s4096",
                   "-etrace=write",
                   "-esignal=none",
                   "-EASAN_OPTIONS=detect_leaks=0"};
  // A pila that never stops writes slowly under strace, so it would take many minutes to reach
  // the output at which the harness stops one; the time it may run is bounded instead, as for a
  // pila that must end on its own, far above the moments this dialogue takes when traced.
  Processo processo(avvio);
  processo.Scrivi("1 42 1 7 3\n2\nx");
  const Esito esito = processo.Concludi(std::chrono::seconds(10));
  if (esito.stato == kNonAvviato ||
      (esito.uscita.empty() && esito.errori.rfind("strace: ", 0) == 0)) {
    GTEST_SKIP() << "strace is missing or cannot trace here: " << esito.errori;
  }
  EXPECT_EQ(esito.stato, 0);
  const std::vector<std::string> scritture = Scritture(esito.errori);
  const std::vector<std::string> pezzi = Pezzi({kMenu, kDato, kMenu, kDato, kMenu, "7\n42\n", kMenu,
                                                kVuota, kMenu, kNonValido, kMenu, "\n"});
  // The text first, so that a changed string is shown as every other test shows it; only the
  // same text cut differently is a fault of the writes.
  const auto Tutto = [](const std::vector<std::string>& parti) {
    // Appended in place: std::accumulate copies the growing text at every part, which takes
    // minutes over the thousands of writes of a pila that did not stop.
    std::string tutto;
    for (const std::string& parte : parti) {
      tutto += parte;
    }
    return tutto;
  };
  ASSERT_TRUE(Uguali(Tutto(scritture), Tutto(pezzi)));
  EXPECT_EQ(scritture, pezzi);
}

}  // namespace
