// Bytes as hex digits, for checks that pin code page 936 texts byte for byte.
#include "hex.h"

#include <cstdio>

namespace e2e {

std::string Hex(const std::string& bytes) {
    std::string out;
    char byte[4];
    for (unsigned char c : bytes) {
        std::snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", c);
        out += byte;
    }
    return out;
}

}  // namespace e2e
