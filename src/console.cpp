#include "console.h"

#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

void PreparaConsole() {
  // The streams' own buffers, rather than C stdio's, give one write per flushed line and turn a
  // failed read into badbit, which keeps it apart from the plain end of input.
  std::ios_base::sync_with_stdio(false);
}

void ScriviRiga(std::string_view testo) { std::cout << testo << '\n' << std::flush; }

void ScriviNumero(int32_t numero) { ScriviRiga(std::to_string(numero)); }

void ScriviRichiesta(std::string_view testo) { std::cout << testo << std::flush; }

std::optional<int32_t> LeggiNumero() {
  if (!std::cout) {
    return std::nullopt;  // nobody can see the dialogue, so nothing more is asked
  }
  // Skipping white space first keeps the end of input apart from a bad answer such as a lone "+".
  const bool risposta = (std::cin >> std::ws).good();
  int32_t numero = 0;
  if (risposta && std::cin >> numero) {
    return numero;
  }
  if (!risposta || std::cin.bad()) {
    // Input is over or unreadable. failbit marks it so for DialogoAperto, since skipping the
    // last white space sets only eofbit.
    std::cin.setstate(std::ios_base::failbit);
    ScriviRiga("");  // so that a terminal is not left on the prompt's line
    return std::nullopt;
  }
  std::cin.clear();
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  ScriviRiga("Valore non valido");
  return std::nullopt;
}

bool DialogoAperto() { return !std::cin.fail() && !std::cout.fail(); }

int EsitoDialogo() {
  // A failed write (a full disk) leaves its mark only in the stream's state, so that state is
  // checked after the last flush: otherwise a run whose output was lost would still exit 0.
  std::cout.flush();
  return !std::cout.fail() && !std::cin.bad() ? EXIT_SUCCESS : EXIT_FAILURE;
}
