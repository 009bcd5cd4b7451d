// The rules for talking to the user, written once for every prompt and command.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Must run before any input or output.
void PreparaConsole();

// Writes the text and a line end, and flushes.
void ScriviRiga(std::string_view testo);

// Writes a number as a whole line, in plain decimal.
void ScriviNumero(int32_t numero);

// Writes a prompt with no line end, and flushes so that it is seen before the program waits.
void ScriviRichiesta(std::string_view testo);

// Reads the answer to the prompt just written. Gives nothing when the answer is not a whole number
// (the user is told, and the rest of that input line is dropped) or when the dialogue cannot go on.
std::optional<int32_t> LeggiNumero();

// False once input has ended or failed, or output has failed.
bool DialogoAperto();

// The process exit status that the dialogue has earned.
int EsitoDialogo();
