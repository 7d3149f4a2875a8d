// Long-path starts on Windows: the wide start with the \\?\ prefix, which takes such a path where
// the system has long paths turned on. Built here, run only on Windows.
#include <windows.h>

#include "long_path_start.h"

namespace e2e {
namespace {

struct PrefixedPath : LongPathStart {
    bool Start(const std::wstring& program) const override {
        const std::wstring prefixed = L"\\\\?\\" + program;
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (!CreateProcessW(prefixed.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                            nullptr, nullptr, &startup, &info))
            return false;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return true;
    }
};

}  // namespace

const LongPathStart& WindowsLongPathStart() {
    static const PrefixedPath start;
    return start;
}

}  // namespace e2e
