// What pila needs of the compiler, checked before anything can fail for the want of it: every
// source file includes this first. Without it, a compiler in an older mode stops with dozens of
// errors about names it does not know, and none of them gives the cause. Each message names the
// building guide in both of its languages, since the student who meets it may read only one.
#pragma once

// clang-format off
// std::from_chars for integers came in GCC 8 and in Visual Studio 2017 15.7 (MSVC 19.14).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 8
#error "pila needs GCC 8 or later, for std::from_chars (see BUILDING.md; in italiano: COMPILARE.md)"
#define PILA_CXX17_STOP
#elif defined(_MSC_VER) && _MSC_VER < 1914
#error "pila needs Visual Studio 2017 15.7 (MSVC 19.14) or later, for std::from_chars (see BUILDING.md; in italiano: COMPILARE.md)"
#define PILA_CXX17_STOP
// MSVC keeps __cplusplus at 199711L unless given /Zc:__cplusplus; _MSVC_LANG tells its mode.
#elif defined(_MSVC_LANG) ? _MSVC_LANG < 201703L : __cplusplus < 201703L
#error "pila needs C++17: compile with -std=c++17 (g++, clang++) or /std:c++17 (cl); in an IDE, add it to the project's compiler options (see BUILDING.md; in italiano: COMPILARE.md)"
#define PILA_CXX17_STOP
#endif
// GCC and Clang go on after #error and bury it under the errors that follow; a missing include is
// fatal to both, so it ends the compilation right after the message.
#ifdef PILA_CXX17_STOP
#include "see the error above"
#endif
// clang-format on
