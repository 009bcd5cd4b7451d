/*
 * Shows the menu, reads a choice and runs its command, over and over until choice 4 or a closed
 * dialogue.
 */
#include "cxx17.h"

#include <cstdint>
#include <optional>

#include "console.h"
#include "stack_commands.h"

void PresentaMenu() {
  ScriviRiga("");
  ScriviRiga("1. Aggiungi un dato");
  ScriviRiga("2. Estrai un dato");
  ScriviRiga("3. Svuota pila");
  ScriviRiga("4. Fine");
}

int main() {
  PreparaConsole();
  std::optional<int32_t> scelta;
  do {
    PresentaMenu();
    ScriviRichiesta("Inserisci la tua scelta ");
    scelta = LeggiNumero();
    // An empty scelta equals no number, so a bad answer runs no command and, like 7, only brings
    // the menu back.
    if (scelta == 1) {
      Aggiungi();
    } else if (scelta == 2) {
      Estrai();
    } else if (scelta == 3) {
      SvuotaPila();
    }
  } while (scelta != 4 && DialogoAperto());
  return EsitoDialogo();
}
