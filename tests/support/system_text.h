// The system's own text for an error number, as the tests expect it in the launcher's boxes.
#pragma once
#include <windows.h>

#include <string>

namespace testbed {

// The system's text for error with path as its insert, filled by FormatMessageA itself (a route
// apart from the launcher's own filler), the trailing line break and spaces dropped; empty where
// the system has no text for the number.
inline std::string SystemText(DWORD error, const std::string& path) {
    char* text = nullptr;
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(path.c_str())};
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, error, 0,
        reinterpret_cast<char*>(&text), 0, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)));
    std::string filled = length > 0 ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!filled.empty() && (filled.back() == '\r' || filled.back() == '\n' || filled.back() == ' '))
        filled.pop_back();
    return filled;
}

}  // namespace testbed
