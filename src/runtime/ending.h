// The two ways code below the shell may end the launcher. Declared here so that the runtime
// and the actions need nothing from the shell; the shell, which owns every ending, supplies them.
#pragma once

#include "texts.h"

// Runs the ending clean-up and ends the process with exitCode.
[[noreturn]] void EndProgram(int exitCode);

// The heap could not give a block: tells the player with message, then ends the process
// with the fatal exit code.
[[noreturn]] void OutOfMemory(const char* message);

// Room for the out-of-memory message: its text with the byte count (at most 11 characters,
// "-2147483648") in place of its "%d".
constexpr unsigned int kOutOfMemoryMessageSize = sizeof kTexts.allocationFailed - 2 + 11;
