// Bytes written as hex, so a failure shows exactly which bytes differ.
#pragma once
#include <string>

namespace e2e {

// "D4 D8": each byte as two upper-case hex digits, separated by spaces.
std::string Hex(const std::string& bytes);

}  // namespace e2e
