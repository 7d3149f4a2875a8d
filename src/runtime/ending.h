// The two ways code below the shell may end the launcher. Declared here so that the runtime
// and the actions need nothing from the shell; the shell, which owns every ending, supplies them.
#pragma once

#include "runtime/text.h"

// Runs the ending clean-up and ends the process with exitCode.
[[noreturn]] void EndProgram(int exitCode);

// The heap could not give a block: tells the player with message, then ends the process
// with the fatal exit code.
[[noreturn]] void OutOfMemory(const char* message);

// Room for the out-of-memory message: whatever wsprintfA makes of its text and the byte count.
constexpr unsigned int kOutOfMemoryMessageSize = kMostFormattedBytes;
