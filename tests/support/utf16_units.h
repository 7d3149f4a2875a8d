// Text as its UTF-16 units in hex ("5C9A 7FCE"), so a failed comparison shows which character differs.
#pragma once
#include <cstdio>
#include <string>

namespace testbed {

inline std::string Utf16Units(const std::wstring& text) {
    std::string out;
    char unit[8];
    for (wchar_t c : text) {
        std::snprintf(unit, sizeof unit, out.empty() ? "%04X" : " %04X", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

}  // namespace testbed
