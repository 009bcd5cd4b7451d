// Random dialogues of good and bad answers, checked against a model of the stack kept here.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dialogo.h"
#include "processo.h"

namespace {

using Righe = std::vector<std::vector<std::string>>;

// A whole number as pila must read it: an optional sign, then decimal digits, in range.
std::optional<int32_t> Numero(std::string_view parola) {
  const size_t segno = !parola.empty() && (parola[0] == '+' || parola[0] == '-') ? 1 : 0;
  if (parola.size() == segno ||
      parola.find_first_not_of("0123456789", segno) != std::string_view::npos) {
    return std::nullopt;
  }
  int32_t valore = 0;  // from_chars takes a minus sign but not a plus
  const char* inizio = parola.data() + (parola[0] == '+' ? 1 : 0);
  if (std::from_chars(inizio, parola.data() + parola.size(), valore).ec != std::errc()) {
    return std::nullopt;
  }
  return valore;
}

// What pila must write for these lines of answers, keeping its own stack as it goes.
std::string Modello(const Righe& righe) {
  std::vector<int32_t> pila;
  std::string uscita;
  size_t riga = 0;
  size_t parola = 0;
  // The next answer: a number, nothing for a bad one (whose line is then dropped), or the end.
  enum class Tipo { kNumero, kNonValido, kFine };
  const auto Leggi = [&](int32_t& numero) {
    while (riga < righe.size() && parola == righe[riga].size()) {
      ++riga;
      parola = 0;
    }
    if (riga == righe.size()) {
      uscita += "\n";
      return Tipo::kFine;
    }
    if (const auto letto = Numero(righe[riga][parola++])) {
      numero = *letto;
      return Tipo::kNumero;
    }
    uscita += kNonValido;
    parola = righe[riga].size();
    return Tipo::kNonValido;
  };
  const auto Togli = [&] {
    std::string riga = std::to_string(pila.back()) + "\n";
    pila.pop_back();
    return riga;
  };
  for (;;) {
    uscita += kMenu;
    int32_t scelta = 0;
    const Tipo tipo = Leggi(scelta);
    if (tipo == Tipo::kFine || (tipo == Tipo::kNumero && scelta == 4)) {
      return uscita;
    }
    if (tipo != Tipo::kNumero) {
      continue;
    }
    if (scelta == 1) {
      uscita += kDato;
      int32_t dato = 0;
      const Tipo letto = Leggi(dato);
      if (letto == Tipo::kFine) {
        return uscita;
      }
      if (letto == Tipo::kNumero) {
        pila.push_back(dato);
      }
    } else if (scelta == 2) {
      uscita += pila.empty() ? std::string(kVuota) : Togli();
    } else if (scelta == 3) {
      while (!pila.empty()) {
        uscita += Togli();
      }
    }
  }
}

std::string Risposta(std::mt19937& caso) {
  static const char* const kNonValide[] = {"abc",         "-",           "+",   "x1",  "2147483648",
                                           "-2147483649", "99999999999", "--1", "+-2", "?"};
  static const char* const kScelte[] = {"1", "1", "1", "2", "2", "3", "0", "5", "-1", "+1", "02"};
  const auto Fino = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(caso); };
  switch (Fino(10)) {
    case 0:
      return kNonValide[Fino(std::size(kNonValide))];
    case 1:  // the extremes, and spellings with a sign or leading zeros
      return std::vector<std::string>{"-2147483648", "2147483647", "+17", "-0", "0009"}[Fino(5)];
    case 2:
    case 3:
      return std::to_string(static_cast<int32_t>(caso()));
    default:
      return Fino(300) == 0 ? "4" : kScelte[Fino(std::size(kScelte))];
  }
}

TEST(DialogoCasuale, ConcordaColModello) {
  for (const unsigned seme : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u}) {
    std::mt19937 caso(seme);
    Righe righe(400);
    std::string ingresso;
    for (auto& riga : righe) {
      riga.resize(std::uniform_int_distribution<size_t>(1, 4)(caso));
      for (auto& parola : riga) {
        parola = Risposta(caso);
        ingresso += parola + (caso() % 4 == 0 ? "\t" : " ");
      }
      ingresso += "\n";
    }
    SCOPED_TRACE("seed " + std::to_string(seme));
    VerificaEsito(Esegui(ingresso), Modello(righe), 0);
  }
}

}  // namespace
