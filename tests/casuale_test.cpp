// Random dialogues of good and bad answers, checked against a model of the stack kept here.
#include <gtest/gtest.h>

#include <algorithm>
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

// Sign and digits as a 32-bit number, or nothing when they are out of its range.
std::optional<int32_t> Numero(std::string_view cifre) {
  int32_t valore = 0;  // from_chars takes a minus sign but not a plus
  const char* inizio = cifre.data() + (cifre[0] == '+' ? 1 : 0);
  if (std::from_chars(inizio, cifre.data() + cifre.size(), valore).ec != std::errc()) {
    return std::nullopt;
  }
  return valore;
}

// What pila must write for this input, keeping its own stack as it goes.
std::string Modello(std::string_view ingresso) {
  std::vector<int32_t> pila;
  std::string uscita;
  size_t letti = 0;  // the bytes that pila has taken from the input
  // The next answer: a number, nothing for a bad one, or the end. pila reads bytes, not words:
  // a number ends at the first byte that cannot go on with it, which starts the next answer,
  // while a bad answer drops the rest of its line, good answers and all.
  enum class Tipo { kNumero, kNonValido, kFine };
  const auto Leggi = [&](int32_t& numero) {
    letti = std::min(ingresso.find_first_not_of(" \t\n\v\f\r", letti), ingresso.size());
    if (letti == ingresso.size()) {
      uscita += "\n";
      return Tipo::kFine;
    }
    const size_t inizio = letti;
    if (ingresso[letti] == '+' || ingresso[letti] == '-') {
      ++letti;
    }
    const size_t prima_cifra = letti;
    while (letti < ingresso.size() && ingresso[letti] >= '0' && ingresso[letti] <= '9') {
      ++letti;
    }
    if (letti > prima_cifra) {
      if (const auto letto = Numero(ingresso.substr(inizio, letti - inizio))) {
        numero = *letto;
        return Tipo::kNumero;
      }
    }
    uscita += kNonValido;
    const size_t fine_riga = ingresso.find('\n', letti);
    letti = fine_riga == std::string_view::npos ? ingresso.size() : fine_riga + 1;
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
  // A number run into other bytes, as in 12abc, is the number and then a bad answer.
  static const char* const kNonValide[] = {"abc",         "-",           "+",   "x1",  "2147483648",
                                           "-2147483649", "99999999999", "--1", "+-2", "?",
                                           "12abc",       "1.5",         "+7x"};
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
    std::string ingresso;
    for (int riga = 0; riga < 400; ++riga) {
      const size_t parole = std::uniform_int_distribution<size_t>(1, 4)(caso);
      for (size_t parola = 0; parola < parole; ++parola) {
        // Two statements, as the order of the draws in one expression is the compiler's.
        ingresso += Risposta(caso);
        ingresso += caso() % 4 == 0 ? '\t' : ' ';
      }
      ingresso += "\n";
    }
    SCOPED_TRACE("seed " + std::to_string(seme));
    VerificaEsito(Esegui(ingresso), Modello(ingresso), 0);
  }
}

}  // namespace
