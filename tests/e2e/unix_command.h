// Runs a Unix program from inside Wine, for the Wine side of the test bed's seams only.
#pragma once
#include <windows.h>

#include <string>

#include "wait_until.h"

namespace e2e {

// Starts a Unix program by its Unix path (Wine starts ELF files as it does Windows programs).
bool StartUnix(const std::string& program, const std::string& arguments);

// Runs it, then waits, bounded, until done() holds: Wine gives no handle to wait on for such
// a program, so the caller says how its effect shows.
template <typename Done>
bool RunUnix(const std::string& program, const std::string& arguments, Done done) {
    return StartUnix(program, arguments) && testbed::WaitUntil(done, testbed::kPatienceMs);
}

// A text quoted for the Unix shell's and Wine's command lines alike (no quotes inside).
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace e2e
