#include "cxx17.h"

#include "stack_commands.h"

#include <cstdint>
#include <new>
#include <optional>
#include <stack>

#include "console.h"

namespace {

std::stack<int32_t> Pila;

}  // namespace

void Aggiungi() {
  ScriviRichiesta("Dato da inserire = ");
  const std::optional<int32_t> dato = LeggiNumero();
  if (!dato) {
    return;
  }
  try {
    Pila.push(*dato);
  } catch (const std::bad_alloc&) {
    // A failed push leaves the deque beneath exactly as it was, so the dialogue can go on.
    ScriviRiga("Memoria esaurita. Dato non inserito");
  }
}

void Estrai() {
  if (Pila.empty()) {
    ScriviRiga("Pila vuota. Nessun elemento estratto");
    return;
  }
  ScriviNumero(Pila.top());
  Pila.pop();
}

void SvuotaPila() {
  while (!Pila.empty()) {
    ScriviNumero(Pila.top());
    Pila.pop();
  }
}
