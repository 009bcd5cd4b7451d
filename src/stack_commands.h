// The commands of the menu, each acting on the program's one stack.
#pragma once

// Asks for a number and puts it on top of the stack.
void Aggiungi();

// Writes and removes the top number, or says that the stack is empty.
void Estrai();

// Writes and removes every number, top first.
void SvuotaPila();
