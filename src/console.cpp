#include "cxx17.h"

#include "console.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

void PreparaConsole() {
  // Unsynchronised, the streams work through buffers of their own instead of calling into C
  // stdio for every character. A library that keeps C's buffers anyway (libc++) is still right.
  std::ios_base::sync_with_stdio(false);
  // Every line and prompt is flushed as it is written, so the flush that a tie makes before each
  // read would find nothing to do; it would still cost time at every character of an answer.
  std::cin.tie(nullptr);
}

void ScriviRiga(std::string_view testo) { std::cout << testo << '\n' << std::flush; }

void ScriviNumero(int32_t numero) { ScriviRiga(std::to_string(numero)); }

void ScriviRichiesta(std::string_view testo) { std::cout << testo << std::flush; }

namespace {

// libstdc++ turns a failed read into badbit. Where std::cin reads through C's stdin instead
// (libc++, MSVC), the stream takes it for the end of input, and only stdin's error indicator
// tells the two apart.
bool LetturaFallita() { return std::cin.bad() || std::ferror(stdin) != 0; }

// An optional sign and decimal digits, taken as the stream's own number extraction takes them:
// reading stops at the first character that cannot continue the number, and leaves it unread.
// Unlike libc++'s extraction, which keeps every digit of an answer, this keeps no more than the
// digits that can still make a 32-bit number, so that no answer needs more memory than another.
std::optional<int32_t> LeggiCifre() {
  std::string testo;  // "-" for a negative number, then its digits from the first nonzero one
  if (const int primo = std::cin.peek(); primo == '+' || primo == '-') {
    testo.assign(std::cin.get() == '-' ? "-" : "");
  }
  const size_t segno = testo.size();
  // One digit more than int32_t can hold is enough to make the number out of range.
  constexpr size_t kCifreUtili = std::numeric_limits<int32_t>::digits10 + 2;
  bool cifre = false;
  for (int c = std::cin.peek(); c >= '0' && c <= '9'; std::cin.get(), c = std::cin.peek()) {
    cifre = true;
    if ((c != '0' || testo.size() > segno) && testo.size() - segno < kCifreUtili) {
      testo += static_cast<char>(c);
    }
  }
  if (!cifre) {
    return std::nullopt;
  }
  if (testo.size() == segno) {
    testo += '0';
  }
  int32_t numero = 0;
  if (std::from_chars(testo.data(), testo.data() + testo.size(), numero).ec != std::errc()) {
    return std::nullopt;
  }
  return numero;
}

// Notepad can save a file of answers as "UTF-8 with BOM": the mark at its start belongs to no
// answer. False when the input starts with only part of the mark, which is then a bad answer, as
// any other stray bytes would be.
bool SaltaMarcaUtf8() {
  constexpr std::string_view kMarca = "\xEF\xBB\xBF";
  size_t letti = 0;
  while (letti < kMarca.size() && std::cin.peek() == static_cast<unsigned char>(kMarca[letti])) {
    std::cin.get();
    ++letti;
  }
  return letti == 0 || letti == kMarca.size();
}

// Input is over or unreadable, so the dialogue ends here. failbit marks the end for
// DialogoAperto, since skipping the last white space sets only eofbit.
std::optional<int32_t> ChiudiDialogo() {
  std::cin.setstate(std::ios_base::failbit);
  ScriviRiga("");  // so that a terminal is not left on the prompt's line
  return std::nullopt;
}

// An answer that is not a whole number: the user is told, and the rest of its line is dropped.
std::optional<int32_t> RifiutaRisposta() {
  // Checked before clear(), which would forget a failed read. An answer that a failed read cut
  // short is not acted on, not even as a bad one: its end was never seen.
  if (LetturaFallita()) {
    return ChiudiDialogo();
  }
  // The end of input stays seen once met: where the bad answer ran up to it there is no rest
  // of the line to drop, and reading for one would wait at a terminal for another Ctrl-D.
  std::cin.clear(std::cin.rdstate() & std::ios_base::eofbit);
  if (!std::cin.eof()) {
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  if (LetturaFallita()) {  // the line was cut short, and the answer with it
    return ChiudiDialogo();
  }
  ScriviRiga("Valore non valido");
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> LeggiNumero() {
  if (!std::cout) {
    return std::nullopt;  // nobody can see the dialogue, so nothing more is asked
  }
  static bool inizio_ingresso = true;  // nothing read yet: only there can the mark stand
  // Part of a mark is a bad answer already begun: white space after it is no longer leading.
  if (std::exchange(inizio_ingresso, false) && !SaltaMarcaUtf8()) {
    return RifiutaRisposta();
  }
  // Skipping white space first keeps the end of input apart from a bad answer such as a lone "+".
  if (!(std::cin >> std::ws).good()) {
    return ChiudiDialogo();
  }
  const std::optional<int32_t> numero = LeggiCifre();
  if (!numero) {
    return RifiutaRisposta();
  }
  // An answer that a failed read cut short is not acted on: its digits might have gone on.
  if (LetturaFallita()) {
    return ChiudiDialogo();
  }
  return numero;
}

bool DialogoAperto() { return !std::cin.fail() && !std::cout.fail(); }

int EsitoDialogo() {
  // A failed write (a full disk) leaves its mark only in the stream's state, so that state is
  // checked after the last flush: otherwise a run whose output was lost would still exit 0.
  std::cout.flush();
  return !std::cout.fail() && !LetturaFallita() ? EXIT_SUCCESS : EXIT_FAILURE;
}
