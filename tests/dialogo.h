// What pila writes, piece by piece, and the checks that every test shares.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "processo.h"

inline constexpr std::string_view kMenu =
    "\n1. Aggiungi un dato\n2. Estrai un dato\n3. Svuota pila\n4. Fine\nInserisci la tua scelta ";
inline constexpr std::string_view kDato = "Dato da inserire = ";
inline constexpr std::string_view kVuota = "Pila vuota. Nessun elemento estratto\n";
inline constexpr std::string_view kNonValido = "Valore non valido\n";
inline constexpr std::string_view kMemoria = "Memoria esaurita. Dato non inserito\n";

std::string Unisci(std::initializer_list<std::string_view> pezzi);

// Byte-exact comparison that, on a mismatch, shows where the texts part rather than all of them.
testing::AssertionResult Uguali(std::string_view ottenuta, std::string_view attesa);

// Every byte of standard output, the exit status, and a silent standard error.
void VerificaEsito(const Esito& esito, std::string_view uscita, int stato);

// One row of a table of dialogues.
struct Caso {
  std::string nome;
  std::string ingresso;
  std::string uscita;
};

inline std::ostream& operator<<(std::ostream& os, const Caso& caso) { return os << caso.nome; }

// Tables of Caso are instantiated over this fixture wherever they are written.
class Dialogo : public testing::TestWithParam<Caso> {};

inline std::string NomeCaso(const testing::TestParamInfo<Caso>& info) { return info.param.nome; }
