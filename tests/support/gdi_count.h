// Counts the GDI objects of the calling process, the way the system the tests run on allows.
#pragma once
#include "platform.h"

namespace testbed {

// The seam: one way to count per system; -1 when there is no way.
struct GdiCounter {
    virtual int Count() const = 0;
};
const GdiCounter& WineGdiCounter();     // gdi_count_wine.cpp
const GdiCounter& WindowsGdiCounter();  // gdi_count_windows.cpp

}  // namespace testbed

// The GDI objects of this process, or -1 when they cannot be counted.
inline int CountGdiObjects() {
    static const testbed::GdiCounter& counter =
        testbed::ForThisSystem(testbed::WineGdiCounter(), testbed::WindowsGdiCounter());
    return counter.Count();
}
