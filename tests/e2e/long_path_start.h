// Starts a program from a folder whose path is 260 characters or more, which the system's
// ordinary starts refuse, the way the system the tests run on allows.
#pragma once
#include <string>

#include "platform.h"

namespace e2e {

// The seam: program is a wide path without the \\?\ prefix; whether the start was made (the
// program is then found by its path, not by a handle).
struct LongPathStart {
    virtual bool Start(const std::wstring& program) const = 0;
};
const LongPathStart& WineLongPathStart();     // long_path_start_wine.cpp
const LongPathStart& WindowsLongPathStart();  // long_path_start_windows.cpp

inline const LongPathStart& LongPathStarts() {
    static const LongPathStart& chosen = testbed::ForThisSystem(WineLongPathStart(), WindowsLongPathStart());
    return chosen;
}

}  // namespace e2e
