// Windows of another process, found by process and class, and read through the system.
#include "window_search.h"

#include <tlhelp32.h>

#include <cstdio>

#include "wait_until.h"

namespace e2e {
namespace {

// Carries the filter into CollectTopWindow through EnumWindows' LPARAM and gathers the matches; it
// lives on TopWindows' stack only while the enumeration runs.
struct WindowSearch {
    DWORD processId;
    const char* className;
    Shown shown;
    std::vector<HWND> found;
};

// Returns TRUE in every case, so the enumeration visits every top-level window. It skips windows
// of other processes, hidden ones under Shown::Only, and, unless className is empty, those whose
// class differs by exact, case-sensitive comparison.
BOOL CALLBACK CollectTopWindow(HWND window, LPARAM param) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || (search->shown == Shown::Only && !IsWindowVisible(window))) return TRUE;
    if (search->className[0] != '\0' && ClassOf(window) != search->className) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

// EnumChildWindows also passes grandchildren and deeper descendants, so the list holds the whole
// tree under parent, not only direct children.
BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopWindows(DWORD processId, const char* className, Shown shown) {
    WindowSearch search = {processId, className, shown, {}};
    EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Uses TopWindows' default Shown::Only and keeps the first match in enumeration order, asking
// again every kPollStepMs. If timeoutMs passes with no match, window is still null from the last
// attempt.
HWND WaitForWindow(DWORD processId, const char* className, DWORD timeoutMs) {
    HWND window = nullptr;
    testbed::WaitUntil(
        [&] {
            const std::vector<HWND> found = TopWindows(processId, className);
            window = found.empty() ? nullptr : found.front();
            return window != nullptr;
        },
        timeoutMs);
    return window;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    // If GetClassNameA fails, the zeroed buffer stays empty and the result is "". Longer names are
    // cut at 255 characters.
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    // Whole, however long: a box of the long-texts build holds thousands of bytes. The length
    // asked first may be more than the text (double-byte characters); the copy says how much.
    const int length = GetWindowTextLengthA(window);
    // The extra byte makes room for the terminator that GetWindowTextA writes. For example, a
    // reported length of 10 gives an 11-byte buffer and a count of 10 or less. A failed copy
    // returns 0 and leaves an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

HWND ChildCaptioned(HWND parent, const char* caption) {
    // Matches the whole caption exactly and returns the first such descendant in Children order.
    for (HWND child : Children(parent)) {
        if (TextOf(child) == caption) return child;
    }
    return nullptr;
}

std::string Describe(HWND window) {
    if (window == nullptr) return "no window";
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::string program = "?";
    // Looks up the program name in a snapshot of all processes. "?" stays if the snapshot fails or
    // the process is gone.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            if (entry.th32ProcessID == processId) program = entry.szExeFile;
        }
        CloseHandle(snapshot);
    }
    char handle[32];
    // The handle is printed with %p so a failure message can be matched to other logs of the same
    // window.
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
    return std::string(handle) + " class \"" + ClassOf(window) + "\" caption \"" + TextOf(window) + "\" of " +
           program + " (process " + std::to_string(processId) + ")";
}

}  // namespace e2e
