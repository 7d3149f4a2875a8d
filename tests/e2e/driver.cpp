// The second process's side of the end-to-end tests.
#include "driver.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

// ctest hands Unix paths; under Wine the whole file system is drive Z:.
std::string WindowsPath(std::string path) {
    // ctest hands Unix paths, so a leading slash gains the Z: drive and every slash becomes a
    // backslash; "/tmp/run" becomes "Z:\tmp\run", while a path that is already a Windows path only
    // has its slashes turned.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Deletes a folder's contents depth first and then the folder itself; every failure is ignored, so
// a missing folder is simply a no-op.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // The search lists the folder's own "." and ".." entries, and recursing into them
            // would climb out of the tree.
            if (name == "." || name == "..") continue;
            const std::string full = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                // DeleteFileA refuses a read-only file, so its attributes are reset first.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Runs after the search handle is closed, when the folder should be empty.
    RemoveDirectoryA(path.c_str());
}

// Creates every missing folder along the path, one level at a time, and ignores the errors for
// levels that already exist.
void MakeDirectories(const std::string& path) {
    // Read character by character: a trail byte 0x5C of a double-byte character is no separator.
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i]))) {
            ++i;
        } else if (path[i] == '\\' && i > 2) {
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
        }
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

}  // namespace

// Returns an empty string when the variable is unset, so callers test for empty rather than null.
std::string ProgramFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? WindowsPath(value) : std::string();
}

std::string LauncherExe() { return ProgramFromEnvironment("LAUNCHER_EXE"); }
std::string GameStubExe() { return ProgramFromEnvironment("GAME_STUB_EXE"); }

// Each call hands back an empty folder: whatever an earlier run left there is removed first.
std::string ScratchFolder(const std::string& relative) {
    std::string root = ProgramFromEnvironment("SCRATCH_ROOT");
    if (root.empty()) {
        char temp[MAX_PATH];
        // GetTempPathA returns its path with a trailing backslash, so the folder name is appended
        // directly.
        GetTempPathA(sizeof temp, temp);
        root = std::string(temp) + "launcher-e2e";
    }
    const std::string folder = root + "\\" + relative;
    RemoveTree(folder);
    MakeDirectories(folder);
    return folder;
}

void CopyInto(const std::string& file, const std::string& folder, const std::string& name) {
    CopyFileA(file.c_str(), (folder + "\\" + name).c_str(), FALSE);
}

// A file that cannot be opened reads as empty, just like an empty file.
std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, got);
    std::fclose(in);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// True for folders as well as files, which lets a drive root such as "K:\" be tested.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

namespace {

// Runs a Unix program (Wine starts ELF files as they are) and waits, bounded, for
// done to hold: Wine gives no handle to wait on for such a program.
bool RunUnix(const std::string& program, const std::string& arguments, bool (*done)(const std::string&),
             const std::string& subject) {
    // CreateProcessA may write into the command line buffer, so it is a modifiable local string,
    // not a literal.
    std::string commandLine = program + " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(WindowsPath(program).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return false;
    // Both handles are closed at once; completion is judged only by polling done.
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    // Polls every 20 ms for up to 5 s. The unsigned subtraction stays correct when the tick count
    // wraps.
    const DWORD start = GetTickCount();
    do {
        if (done(subject)) return true;
        Sleep(20);
    } while (GetTickCount() - start < 5000);
    return false;
}

// Keeps a path with spaces together as a single argument for the Unix program.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// The folder is always made. Mapping is attempted only under Wine with SCRATCH_ROOT set, because
// the link target must be the Unix path of that folder.
TestDrive::TestDrive(char letter, const std::string& relative) : letter_(letter) {
    folder_ = ScratchFolder(relative);
    const char* prefix = std::getenv("WINEPREFIX");
    const char* scratch = std::getenv("SCRATCH_ROOT");
    if (prefix == nullptr || scratch == nullptr) return;
    // The link points at SCRATCH_ROOT as given (a Unix path) plus relative with its backslashes
    // flipped.
    std::string target = std::string(scratch) + "/" + relative;
    for (char& c : target) {
        if (c == '\\') c = '/';
    }
    // A mark written through the folder's own path shows when the drive leads there.
    WriteWholeFile(folder_ + "\\drive.mark", "mark");
    // The test command maps the drive before the tests start: running Unix programs from the
    // driver can leave Wine unwilling to give this process the foreground. Only a drive that
    // is not there yet is mapped here, and then unmapped again at the end.
    ready_ = FileExists(Root() + "\\drive.mark");
    if (!ready_) {
        // The letter is lowercased by setting bit 0x20, so 'K' becomes 'k'. link_ is set whenever
        // a mapping is tried here, so the destructor removes the link even if the wait timed out.
        link_ = std::string(prefix) + "/dosdevices/" + static_cast<char>(letter | 0x20) + ":";
        ready_ = RunUnix("/bin/ln", "-sfn " + Quoted(target) + " " + Quoted(link_),
                         [](const std::string& root) { return FileExists(root + "\\drive.mark"); }, Root());
    }
    // The mark is removed whichever way the check went, so it never shows up among the test's
    // files.
    DeleteFileA((folder_ + "\\drive.mark").c_str());
}

TestDrive::~TestDrive() {
    // A drive that was already mapped before this object existed is left alone.
    if (link_.empty()) return;
    // Waits until the drive root stops resolving, so a following test does not still see the old
    // mapping.
    RunUnix("/bin/rm", "-f " + Quoted(link_), [](const std::string& root) { return !FileExists(root + "\\"); },
            Root());
}

Process::~Process() {
    if (info_.hProcess != nullptr) {
        // Only a process still running is killed (exit code 99), and the wait gives it up to 5 s
        // to end before the handles are closed.
        if (Running()) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

bool Process::Start(const std::string& exe, const std::string& currentDirectory, const std::string& arguments) {
    // The program path is quoted so that a path with spaces stays the first argument the child
    // sees.
    std::string commandLine = "\"" + exe + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // An empty currentDirectory passes null, and the child then inherits this process's directory.
    return CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &info_) != FALSE;
}

DWORD Process::WaitForExit(DWORD timeoutMs) {
    // On a timeout or a failed wait this returns STILL_ACTIVE, the same value GetExitCodeProcess
    // gives for a live process.
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// With a zero timeout, WAIT_TIMEOUT means the handle is not yet signalled, so the process has not
// ended.
bool Process::Running() { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

namespace {

struct WindowSearch {
    DWORD processId;
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopWindow(HWND window, LPARAM param) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Returning TRUE keeps the enumeration going; hidden windows and those of other processes are
    // skipped.
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    // An empty className accepts every class.
    if (search->className[0] != '\0' && ClassOf(window) != search->className) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

// The results keep the z-order that EnumWindows walks in, so front() is the topmost matching
// window.
std::vector<HWND> TopWindows(DWORD processId, const char* className) {
    WindowSearch search = {processId, className, {}};
    EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(DWORD processId, const char* className, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        std::vector<HWND> found = TopWindows(processId, className);
        if (!found.empty()) return found.front();
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    // EnumChildWindows also reaches grandchildren, so the list holds descendants at every depth.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Returns the first descendant whose caption matches exactly, case included, or null if none does.
HWND ChildCaptioned(HWND parent, const char* caption) {
    for (HWND child : Children(parent)) {
        if (TextOf(child) == caption) return child;
    }
    return nullptr;
}

HWND FocusOf(DWORD threadId) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // A thread with no GUI state, or a failed query, gives null.
    if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
    return info.hwndFocus;
}

bool WaitForFocus(DWORD threadId, HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        if (FocusOf(threadId) == window) return true;
        Sleep(10);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

bool Launcher::Start(const std::string& folder, const std::string& currentDirectory) {
    if (!process.Start(folder + "\\launcher.exe", currentDirectory)) return false;
    // Waits up to 10 s for a visible top-level window of the launcher's class.
    window = WaitForWindow(process.Id(), kLauncherClass, 10000);
    if (window == nullptr) return false;
    // The result is ignored; this only gives the launcher up to 5 s to finish starting before
    // input arrives.
    WaitForInputIdle(process.Handle(), 5000);
    return true;
}

bool SendBounded(HWND target, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    // False when the target does not answer within the timeout; the reply value is thrown away.
    return SendMessageTimeoutA(target, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result) != 0;
}

void PostKey(HWND target, WORD key) {
    const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    // The lParam carries a repeat count of 1 and the scan code in bits 16 to 23; for the key-up,
    // 0xC0000000 sets the previous-state and transition bits.
    PostMessageA(target, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageA(target, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

void TypeKeys(std::initializer_list<WORD> modifiers, WORD key) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers) add(m, false);
    add(key, false);
    add(key, true);
    // Modifiers are released in reverse order. {VK_CONTROL, VK_SHIFT} with 'S' gives Ctrl down,
    // Shift down, S down, S up, Shift up, Ctrl up.
    for (auto m = modifiers.end(); m != modifiers.begin();) add(*--m, true);
    // All events go in one call, so other input cannot slip in between them.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool WaitForForeground(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        if (GetForegroundWindow() == window) return true;
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

namespace {

// The window that holds the foreground, by class, caption and program, for a failure message.
std::string Describe(HWND window) {
    if (window == nullptr) return "no window";
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::string program = "?";
    // A process missing from the snapshot leaves the program shown as "?".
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
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
    return std::string(handle) + " class \"" + ClassOf(window) + "\" caption \"" + TextOf(window) + "\" of " +
           program + " (process " + std::to_string(processId) + ")";
}

}  // namespace

::testing::AssertionResult BringToFront(HWND window) {
    SetForegroundWindow(window);
    if (WaitForForeground(window, 1500)) return ::testing::AssertionSuccess();
    // Wine takes the foreground back for a window whose program is told that the X focus went
    // to it; a real click on the caption moves the X focus itself, as a user would.
    RECT frame;
    GetWindowRect(window, &frame);
    POINT clientTop = {0, 0};
    ClientToScreen(window, &clientTop);
    // Aims at the middle of the caption bar: halfway between the frame top and the client top.
    // With a frame top of 100 and a client top of 130, y is 115.
    const POINT caption = {(frame.left + frame.right) / 2, (frame.top + clientTop.y) / 2};
    // The click is made only if this window is the one at that point, so a window lying on top is
    // never clicked instead.
    if (GetAncestor(WindowFromPoint(caption), GA_ROOT) == window) MouseDrag(caption, caption);
    SetForegroundWindow(window);
    if (WaitForForeground(window, 1500)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the foreground stayed with " << Describe(GetForegroundWindow())
                                         << ", not " << Describe(window);
}

void Settle(DWORD ms) { Sleep(ms); }

void MouseDrag(POINT press, POINT release) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    SetCursorPos(press.x, press.y);
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &input, sizeof input);
    Sleep(50);
    SetCursorPos(release.x, release.y);
    // The cursor is already at the release point; this zero-distance move reports it there before
    // the button is released.
    input.mi.dwFlags = MOUSEEVENTF_MOVE;  // the move the system sees before the release
    SendInput(1, &input, sizeof input);
    Sleep(50);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
}

// Clicks whatever is on top at the centre of the window's rectangle.
void RealClick(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    MouseDrag(middle, middle);
}

bool WaitForMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxView& view) {
    // Looks for a visible dialog-class window ("#32770") of the process.
    HWND box = WaitForWindow(processId, "#32770", timeoutMs);
    if (box == nullptr) return false;
    // The view is reset first, so nothing from an earlier box is carried over.
    view = MessageBoxView();
    view.box = box;
    view.caption = TextOf(box);
    HWND text = GetDlgItem(box, 0xFFFF);
    view.text = text ? TextOf(text) : std::string();
    for (HWND child : Children(box)) {
        // Button ids are collected in enumeration order.
        if (ClassOf(child) == "Button") view.buttonIds.push_back(GetDlgCtrlID(child));
    }
    HWND icon = GetDlgItem(box, 0x440);
    DWORD_PTR held = 0;
    // The icon query is bounded at 3 s; when there is no icon child or no reply, view.icon stays
    // null.
    if (icon != nullptr) SendMessageTimeoutA(icon, STM_GETICON, 0, 0, SMTO_NORMAL, 3000, &held);
    view.icon = reinterpret_cast<HICON>(held);
    return true;
}

void PressOk(const MessageBoxView& view) {
    HWND ok = GetDlgItem(view.box, IDOK);
    // A click on the OK button is sent; a box without one is sent IDOK as a posted command.
    if (ok != nullptr) SendBounded(ok, BM_CLICK, 0, 0);
    else PostMessageA(view.box, WM_COMMAND, IDOK, 0);
}

// First closes each game stub window in turn: it posts WM_CLOSE, waits up to 3 s, then kills the
// process. FindWindowA is called again after each close.
void CloseStandInGames() {
    for (HWND game = FindWindowA("GameStubWindow", nullptr); game != nullptr;
         game = FindWindowA("GameStubWindow", nullptr)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(game, &processId);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
        PostMessageA(game, WM_CLOSE, 0, 0);
        if (process != nullptr) {
            if (WaitForSingleObject(process, 3000) != WAIT_OBJECT_0) TerminateProcess(process, 0);
            CloseHandle(process);
        } else {
            // Without a process handle there is nothing to wait on, so a short pause gives the
            // close time to take effect.
            Sleep(200);
        }
    }
    // And those that never made a window (a stand-in kept busy).
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        // The name is compared without regard to case.
        if (lstrcmpiA(entry.szExeFile, "Game.exe") != 0) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 3000);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char byte[4];
    for (unsigned char c : bytes) {
        // Bytes are shown as uppercase pairs separated by spaces: "AB" gives "41 42". Four chars
        // fit a space, two digits and the terminator.
        std::snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", c);
        out += byte;
    }
    return out;
}

}  // namespace e2e
