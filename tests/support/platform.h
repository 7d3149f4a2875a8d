// Tells at run time whether the tests run under Wine or on Windows, for the test bed's seams only.
#pragma once
#include <windows.h>

namespace testbed {

// Wine's ntdll exports wine_get_version; Windows' does not.
inline bool RunningUnderWine() {
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// One implementation of a seam for the system the tests run on, chosen at the first call.
template <typename Seam>
const Seam& ForThisSystem(const Seam& wine, const Seam& windows) {
    return RunningUnderWine() ? wine : windows;
}

}  // namespace testbed
