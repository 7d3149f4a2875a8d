// Measures the real launcher.exe against its floor programs side by side, from a second Win32
// process, and prints the figures: start-up to first paint, one full repaint, private memory,
// how long 载入游戏 takes to hand over to the game, how long 游戏修复 takes (beside a durable
// write, and with its new file held by another program for a moment) and how often it rewrites
// Game.ini, and what the bytes of launcher.exe are.
//
// Usage: bench_driver.exe GAME_FOLDER FLOOR_EXE ASSETS_FOLDER REPAIR_FOLDER REWRITE_LOG PROGRESS
//                         [name=count ...]
//   GAME_FOLDER holds launcher.exe and the stand-in Game.exe; REPAIR_FOLDER holds a launcher.exe
//   and is watched by watch_rewrites.py, which writes REWRITE_LOG; PROGRESS gets a line per step.
//   Paths may be Unix paths. Counts: starts=200 rounds=10 repaints=200 loads=30 repairs=20 holds=20
//   (holds=0 leaves out the repair under a hold)
// Exits non-zero, printing why, when a run does not behave as a run of the launcher must
// (no window, paint still pending, no game started, wrong exit code, no repair): its figure
// would lie.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kLauncherClass[] = "LanLingLauncherWindow";
const char kFloorClass[] = "LauncherFloorWindow";
constexpr int kLoadButtonId = 100;
constexpr int kRepairButtonId = 110;
constexpr DWORD kLauncherSettleMs = 1000;  // the launcher's wait for the game to become idle
constexpr DWORD kBusyGameMs = 3000;        // a game that stays busy past that wait
constexpr DWORD kTimeoutMs = 15000;

int starts = 200;
int rounds = 10;
int repaints = 200;
int loads = 30;
int repairs = 20;
int holds = 20;
constexpr DWORD kHoldMs = 100;  // a hold on the new file, as an antivirus scan may take

// The programs started and not yet ended, so a failure leaves none of them behind.
std::vector<HANDLE> running;
const char* phase = "setting up";
FILE* progress = nullptr;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "bench_driver, %s: %s%s%s\n", phase, what, detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
    for (HANDLE process : running) TerminateProcess(process, 99);
    ExitProcess(1);
}

void Progress(const char* format, ...) {
    if (progress == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(progress, format, arguments);
    va_end(arguments);
    std::fputc('\n', progress);
    std::fflush(progress);
}

LARGE_INTEGER Frequency() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return frequency;
}

double NowMs() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(Frequency().QuadPart);
}

// The clock of the floor's step marks: microseconds of the performance counter, modulo 2^32.
DWORD NowMicros() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<DWORD>(counter.QuadPart * 1000000 / Frequency().QuadPart);
}

// Under Wine the whole Unix file system is drive Z:.
std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

unsigned long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) Fail("no such file", path);
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool whole = file != INVALID_HANDLE_VALUE &&
                       WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!whole) Fail("cannot write", path);
}

// The machine's load average over the last minute, as Linux tells it; -1 when unknown.
double LoadAverage() {
    const std::string text = ReadWholeFile("Z:\\proc\\loadavg");
    return text.empty() ? -1 : std::atof(text.c_str());
}

// Under Wine a Windows process is a Linux process whose command line starts with its Windows
// path; its private memory is the anonymous resident memory /proc tells, since the Win32
// counters of another process answer 0 there. 0 when no such process is found.
unsigned long long LinuxPrivateBytes(const std::string& exePath) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    unsigned long long bytes = 0;
    do {
        if (found.cFileName[0] < '1' || found.cFileName[0] > '9') continue;
        const std::string folder = std::string("Z:\\proc\\") + found.cFileName;
        const std::string commandLine = ReadWholeFile(folder + "\\cmdline");
        if (commandLine.size() < exePath.size() ||
            _strnicmp(commandLine.c_str(), exePath.c_str(), exePath.size()) != 0 ||
            (commandLine.size() > exePath.size() && commandLine[exePath.size()] != '\0' &&
             commandLine[exePath.size()] != ' '))
            continue;
        const std::string status = ReadWholeFile(folder + "\\status");
        const size_t at = status.find("RssAnon:");
        if (at != std::string::npos) bytes = std::strtoull(status.c_str() + at + 8, nullptr, 10) * 1024;
        break;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return bytes;
}

struct WindowSearch {
    DWORD processId;
    const char* className;
    HWND found;
};

BOOL CALLBACK TakeWindow(HWND window, LPARAM param) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner != search->processId || !IsWindowVisible(window) || std::strcmp(name, search->className) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND WindowOf(DWORD processId, const char* className) {
    WindowSearch search = {processId, className, nullptr};
    EnumWindows(TakeWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One started program with its window.
struct Instance {
    PROCESS_INFORMATION info = {};
    std::string exe;
    HWND window = nullptr;
    double startMs = 0;        // from just before CreateProcess to the return of WaitForInputIdle
    DWORD startMicros = 0;     // the same two moments on the floor's clock of step marks
    DWORD idleMicros = 0;

    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() {
        if (info.hProcess == nullptr) return;
        running.erase(std::remove(running.begin(), running.end(), info.hProcess), running.end());
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info.hProcess, 99);
            WaitForSingleObject(info.hProcess, 5000);
        }
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }

    // Starts exe in folder and waits for its first completed paint: a GUI thread becomes idle
    // only once the WM_PAINT of its new window has been handled.
    void Start(const std::string& program, const std::string& folder, const std::string& arguments,
               const char* className) {
        exe = program;
        std::string commandLine = "\"" + exe + "\"";
        if (!arguments.empty()) commandLine += " " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startMicros = NowMicros();
        const double before = NowMs();
        if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &info))
            Fail("cannot start", exe);
        running.push_back(info.hProcess);
        const DWORD idle = WaitForInputIdle(info.hProcess, kTimeoutMs);
        startMs = NowMs() - before;
        idleMicros = NowMicros();
        if (idle != 0) Fail("never became idle", exe);
        window = WindowOf(info.dwProcessId, className);
        if (window == nullptr) Fail("idle without its window", exe);
        if (GetUpdateRect(window, nullptr, FALSE)) Fail("idle with its first paint still pending", exe);
    }

    void Close() {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ExpectExit(0, 5000);
    }

    void ExpectExit(DWORD code, DWORD timeoutMs) {
        if (WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0) Fail("did not end", exe);
        DWORD exitCode = STILL_ACTIVE;
        GetExitCodeProcess(info.hProcess, &exitCode);
        if (exitCode != code) Fail("ended with an unexpected code", exe + " " + std::to_string(exitCode));
    }
};

// ---- statistics ------------------------------------------------------------------------

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(at);
    if (below + 1 >= values.size()) return values.back();
    return values[below] + (at - static_cast<double>(below)) * (values[below + 1] - values[below]);
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

// A distribution-free 95% confidence interval of the median: the order statistics whose ranks
// lie 1.96 standard deviations of a binomial count either side of the middle.
void MedianInterval(std::vector<double> values, double& low, double& high) {
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const double half = 0.98 * std::sqrt(n);
    const long lowRank = std::max(1L, static_cast<long>(std::floor(n / 2 - half)));
    const long highRank = std::min(static_cast<long>(n), static_cast<long>(std::ceil(n / 2 + half)) + 1);
    low = values[lowRank - 1];
    high = values[highRank - 1];
}

std::vector<double> Ratios(const std::vector<double>& top, const std::vector<double>& bottom) {
    std::vector<double> ratios;
    for (size_t i = 0; i < top.size(); ++i) ratios.push_back(top[i] / bottom[i]);
    return ratios;
}

std::vector<double> Differences(const std::vector<double>& left, const std::vector<double>& right) {
    std::vector<double> differences;
    for (size_t i = 0; i < left.size(); ++i) differences.push_back(left[i] - right[i]);
    return differences;
}

std::string Figure(double value, int decimals, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

// One line of a comparison: both medians and the median of the paired ratios, with its 95%
// interval and the middle half of the ratios.
void PrintRatioRow(const char* what, const std::vector<double>& launcher, const std::vector<double>& floor,
                   int decimals, const char* unit, double scale = 1) {
    std::vector<double> l = launcher, f = floor;
    for (double& v : l) v /= scale;
    for (double& v : f) v /= scale;
    const std::vector<double> ratios = Ratios(l, f);
    double low, high;
    MedianInterval(ratios, low, high);
    std::printf("%-34s %12s %12s %6.3f  %5.3f-%5.3f  %5.3f-%5.3f\n", what,
                Figure(Median(l), decimals, unit).c_str(), Figure(Median(f), decimals, unit).c_str(),
                Median(ratios), low, high, Quantile(ratios, 0.25), Quantile(ratios, 0.75));
}

// One line of a single figure: its median with the 95% interval of the median and the middle half.
void PrintFigureRow(const char* what, const std::vector<double>& values, int decimals, const char* unit) {
    double low, high;
    MedianInterval(values, low, high);
    std::printf("  %-58s %9s   95%%: %.*f-%.*f   middle half: %.*f-%.*f   range: %.*f-%.*f\n", what,
                Figure(Median(values), decimals, unit).c_str(), decimals, low, decimals, high, decimals,
                Quantile(values, 0.25), decimals, Quantile(values, 0.75), decimals,
                *std::min_element(values.begin(), values.end()), decimals,
                *std::max_element(values.begin(), values.end()));
}

// The six orders of three, taken in turn, so no program always goes first.
int OrderOf(int round, int position) {
    static const int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    return kOrders[round % 6][position];
}

// ---- start-up --------------------------------------------------------------------------

// The floor's step marks, in their order; a step's time runs from the mark before it.
const char* const kSteps[] = {"floor.entry", "floor.ole",   "floor.window",  "floor.icons", "floor.buttons",
                              "floor.shown", "floor.paint", "floor.stretch", "floor.painted"};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];
const char* const kStepNames[] = {
    "process start, until WinMain", "OleInitialize",          "class and window",
    "two icons from DEFAULT_ICON",   "three buttons and font", "ShowWindow",
    "until the first WM_PAINT",      "first stretch (HALFTONE), kept copy made", "first copy to the window",
    "until idle is seen"};

// Microseconds from the start to each mark, and from the last mark to idle; -1 where no mark.
std::vector<double> StepTimes(const Instance& instance) {
    std::vector<double> times;
    DWORD previous = instance.startMicros;
    for (const char* step : kSteps) {
        const DWORD mark = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropA(instance.window, step)));
        if (mark == 0) Fail("the floor left no step mark", step);
        times.push_back(static_cast<double>(mark - previous) / 1000.0);
        previous = mark;
    }
    times.push_back(static_cast<double>(instance.idleMicros - previous) / 1000.0);
    return times;
}

// ---- repaint ---------------------------------------------------------------------------

// One full repaint, waited for across processes: RDW_UPDATENOW sends the WM_PAINT and
// returns once the window has handled it.
double TimedRepaint(HWND window) {
    const double before = NowMs();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return NowMs() - before;
}

// Puts a window in a corner of the screen where no other of the benchmark's windows covers it.
void Place(HWND window, int corner) {
    RECT outer;
    GetWindowRect(window, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth < 2 * width || screenHeight < 2 * height) Fail("the screen is too small for three windows apart");
    const int x = corner % 2 ? screenWidth - width : 0;
    const int y = corner / 2 ? screenHeight - height : 0;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- load game -------------------------------------------------------------------------

// One 载入游戏, split where the game comes in: from the posted click until the game's process
// exists, from then until the game waits for input (its own start), and the rest until the
// program has ended. The program runs in a job, whose port tells when the game is created; the
// stand-in game marks when it enters its message loop. For a game that stays busy past the
// launcher's wait there is no such mark: its own start is then left at 0 and the rest holds it.
struct LoadTimes {
    double total, beforeGame, game, afterGame;
};

BOOL CALLBACK TakeAnyWindow(HWND window, LPARAM param) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId) return TRUE;
    search->found = window;
    return FALSE;
}

LoadTimes LoadGame(const std::string& program, const std::string& folder, const std::string& arguments,
                   const char* className, bool gameMarks) {
    Instance instance;
    instance.Start(program, folder, arguments, className);
    HWND load = GetDlgItem(instance.window, kLoadButtonId);
    if (load == nullptr) Fail("no 载入游戏 button", program);
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {reinterpret_cast<void*>(1), port};
    if (job == nullptr || port == nullptr ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof association) ||
        !AssignProcessToJobObject(job, instance.info.hProcess))
        Fail("cannot watch the program in a job", program);

    const double clicked = NowMs();
    PostMessageA(load, BM_CLICK, 0, 0);
    DWORD message = 0, gameId = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    double created = 0;
    DWORD createdMicros = 0;
    while (gameId == 0) {
        if (!GetQueuedCompletionStatus(port, &message, &key, &detail, kTimeoutMs)) Fail("no game started", program);
        const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail));
        if (message == JOB_OBJECT_MSG_NEW_PROCESS && id != instance.info.dwProcessId) {
            created = NowMs();
            createdMicros = NowMicros();
            gameId = id;
        }
    }
    HANDLE game = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, gameId);
    if (game == nullptr) Fail("cannot open the game's process", program);
    if (WaitForSingleObject(instance.info.hProcess, kTimeoutMs) != WAIT_OBJECT_0) Fail("did not end", program);
    const double ended = NowMs();
    instance.ExpectExit(0, 0);
    double gameMs = 0;
    if (gameMarks) {
        WindowSearch search = {gameId, nullptr, nullptr};
        EnumWindows(TakeAnyWindow, reinterpret_cast<LPARAM>(&search));
        const DWORD mark = search.found ? static_cast<DWORD>(reinterpret_cast<UINT_PTR>(
                                              GetPropA(search.found, "game.loop")))
                                        : 0;
        if (mark == 0) Fail("the game left no mark of its message loop", program);
        gameMs = static_cast<double>(static_cast<int>(mark - createdMicros)) / 1000.0;
    }
    TerminateProcess(game, 0);
    WaitForSingleObject(game, 5000);
    CloseHandle(game);
    CloseHandle(port);
    CloseHandle(job);
    return {ended - clicked, created - clicked, gameMs, ended - created - gameMs};
}

// ---- repair ----------------------------------------------------------------------------

// Rewrites of Game.ini, as counted by watch_rewrites.py: a marker file made in the watched
// folder comes after every change made before it, and the watcher logs the count it had then.
struct RewriteCounter {
    std::string folder, log;
    int markers = 0;

    long Count() {
        const std::string name = "rewrite-mark-" + std::to_string(++markers);
        const std::string marker = folder + "\\" + name;
        WriteWholeFile(marker, "");
        const std::string wanted = "mark " + name + " ";
        const double until = NowMs() + 5000;
        long count = -1;
        while (count < 0 && NowMs() < until) {
            const std::string text = ReadWholeFile(log);
            const size_t at = text.find(wanted);
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                count = std::atol(text.c_str() + at + wanted.size());
            else
                Sleep(2);
        }
        DeleteFileA(marker.c_str());
        if (count < 0) Fail("the rewrite watcher did not answer", log);
        return count;
    }
};

// A Game.ini of about the given size whose engine entries are wrong: section Game first, then
// the player's other settings.
std::string BrokenGameIni(size_t size) {
    std::string text =
        "[Game]\r\nLibrary=RGSS102E.dll\r\nScripts=Data\\Scripts.rxdata\r\nTitle=Old title\r\nRTP1=Standard\r\n"
        "RTP2=\r\nRTP3=\r\n[Player]\r\n";
    for (int i = 0; text.size() < size; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Switch%06d=%d\r\n", i, i % 7);
        text += line;
    }
    return text;
}

struct RepairFigures {
    std::vector<double> firstMs, againMs, floorMs;
    std::vector<double> firstRewrites, againRewrites, floorRewrites;
};

// One click on a program's repair button, sent so that the click and its handling are done when
// SendMessage returns; how long it took, and how many rewrites of Game.ini the counter saw.
double TimedRepair(HWND button, RewriteCounter& counter, long& rewrites) {
    const long before = counter.Count();
    DWORD_PTR result = 0;
    const double clicked = NowMs();
    if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, kTimeoutMs, &result))
        Fail("the program did not handle the click");
    const double ms = NowMs() - clicked;
    rewrites = counter.Count() - before;
    return ms;
}

// One repair sample: a fresh broken Game.ini, whose first repair by a launcher is timed beside
// the durable-write floor on the same bytes, and the launcher's repeated repair after it. The
// counter must first see this process's own two writes.
void RepairSample(const std::string& launcher, const std::string& floorExe, const std::string& folder, size_t size,
                  bool floorFirst, RewriteCounter& counter, RepairFigures& figures) {
    const std::string ini = folder + "\\Game.ini";
    const long before = counter.Count();
    WriteWholeFile(ini, BrokenGameIni(size));
    WriteWholeFile(ini, ReadWholeFile(ini));
    const long ready = counter.Count();
    if (ready - before != 2) Fail("the rewrite count missed this process's own two writes", std::to_string(ready - before));
    long rewrites = 0;
    for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == floorFirst) {
            WriteWholeFile(ini, BrokenGameIni(size));
            Instance floor;
            floor.Start(floorExe, folder, "repair", kFloorClass);
            HWND button = GetDlgItem(floor.window, kRepairButtonId);
            if (button == nullptr) Fail("no repair button on the floor");
            figures.floorMs.push_back(TimedRepair(button, counter, rewrites));
            figures.floorRewrites.push_back(static_cast<double>(rewrites));
            floor.Close();
        } else {
            WriteWholeFile(ini, BrokenGameIni(size));
            Instance instance;
            instance.Start(launcher, folder, "", kLauncherClass);
            HWND button = GetDlgItem(instance.window, kRepairButtonId);
            if (button == nullptr) Fail("no 游戏修复 button");
            figures.firstMs.push_back(TimedRepair(button, counter, rewrites));
            figures.firstRewrites.push_back(static_cast<double>(rewrites));
            figures.againMs.push_back(TimedRepair(button, counter, rewrites));
            figures.againRewrites.push_back(static_cast<double>(rewrites));
            if (ReadWholeFile(ini).find("Library=RGSS103J.dll\r\n") == std::string::npos)
                Fail("Game.ini was not repaired");
            instance.Close();
        }
    }
}

// Another program that opens the launcher's new file the moment it can, as antivirus does, without
// letting anyone write or delete it, and lets go after a set time.
struct NewFileHolder {
    std::string path;
    DWORD holdMs;
    volatile LONG stop = 0;
    double heldAt = 0;  // when it got the file; 0 when it never did

    static DWORD WINAPI Run(void* parameter) {
        NewFileHolder* holder = static_cast<NewFileHolder*>(parameter);
        while (!holder->stop) {
            HANDLE file =
                CreateFileA(holder->path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) continue;
            holder->heldAt = NowMs();
            Sleep(holder->holdMs);
            CloseHandle(file);
            break;
        }
        return 0;
    }
};

// A repair of a broken 1 KiB Game.ini while a holder takes the launcher's new file for holdMs: the
// time from the click until it is handled, when the holder got the file (it must be quick, and
// some turns it is not).
bool HeldRepairSample(const std::string& launcher, const std::string& folder, DWORD holdMs, double& ms) {
    const std::string ini = folder + "\\Game.ini";
    WriteWholeFile(ini, BrokenGameIni(1024));
    Instance instance;
    instance.Start(launcher, folder, "", kLauncherClass);
    HWND button = GetDlgItem(instance.window, kRepairButtonId);
    if (button == nullptr) Fail("no 游戏修复 button");
    NewFileHolder holder;
    holder.path = ini + "." + std::to_string(instance.info.dwProcessId) + ".new";
    holder.holdMs = holdMs;
    HANDLE thread = CreateThread(nullptr, 0, NewFileHolder::Run, &holder, 0, nullptr);
    if (thread == nullptr) Fail("cannot start the holder");
    DWORD_PTR result = 0;
    const double clicked = NowMs();
    const bool handled = SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, kTimeoutMs, &result) != 0;
    ms = NowMs() - clicked;
    InterlockedExchange(&holder.stop, 1);
    WaitForSingleObject(thread, kTimeoutMs);
    CloseHandle(thread);
    if (!handled) Fail("the launcher did not handle the click under a hold");
    if (ReadWholeFile(ini).find("Library=RGSS103J.dll\r\n") == std::string::npos) Fail("Game.ini was not repaired");
    if (GetFileAttributesA(holder.path.c_str()) != INVALID_FILE_ATTRIBUTES) Fail("the new file was left beside");
    instance.Close();
    return holder.heldAt != 0;
}

// What the bytes of the program file are: its headers and each section's content, the padding
// that file-aligned sections leave, and how far the file goes beyond its artwork.
void PrintProgramBytes(const std::string& path, unsigned long long artwork) {
    const std::string bytes = ReadWholeFile(path);
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (bytes.size() < sizeof dos) Fail("not a program file", path);
    std::memcpy(&dos, bytes.data(), sizeof dos);
    if (bytes.size() < dos.e_lfanew + sizeof nt) Fail("not a program file", path);
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    const size_t sections = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    const unsigned long headers = static_cast<unsigned long>(sections) + nt.FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER);
    std::printf("\nlauncher.exe: %zu bytes, file alignment %lu; %llu beyond the artwork's %llu\n", bytes.size(),
                nt.OptionalHeader.FileAlignment, bytes.size() - artwork, artwork);
    std::printf("  %-9s %9s %9s\n  %-9s %9lu %9lu\n", "section", "content", "in file", "headers", headers,
                nt.OptionalHeader.SizeOfHeaders);
    unsigned long long content = headers;
    for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, bytes.data() + sections + i * sizeof section, sizeof section);
        char name[9] = {};
        std::memcpy(name, section.Name, 8);
        const unsigned long inFile = section.SizeOfRawData;
        const unsigned long size = inFile == 0 ? 0 : std::min<unsigned long>(section.Misc.VirtualSize, inFile);
        content += size;
        std::printf("  %-9s %9lu %9lu\n", name, size, inFile);
    }
    std::printf("  padding of the aligned sections: %llu bytes\n", bytes.size() - content);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: bench_driver GAME_FOLDER FLOOR_EXE ASSETS_FOLDER REPAIR_FOLDER REWRITE_LOG "
                             "PROGRESS [name=count ...]\n");
        return 2;
    }
    const std::string folder = WindowsPath(argv[1]);
    const std::string launcher = folder + "\\launcher.exe";
    const std::string game = folder + "\\Game.exe";
    const std::string floorExe = WindowsPath(argv[2]);
    const std::string assets = WindowsPath(argv[3]);
    const std::string repairFolder = WindowsPath(argv[4]);
    const std::string repairLauncher = repairFolder + "\\launcher.exe";
    RewriteCounter counter{repairFolder, WindowsPath(argv[5])};
    progress = std::fopen(WindowsPath(argv[6]).c_str(), "w");
    for (int i = 7; i < argc; ++i) {
        const char* value = std::strchr(argv[i], '=');
        const int count = value ? std::atoi(value + 1) : -1;
        // Only the holds may be left out (holds=0): a launcher that does not wait out a hold shows a box.
        if (count < 1 && !(count == 0 && std::strncmp(argv[i], "holds=", 6) == 0)) Fail("bad count", argv[i]);
        const std::string name(argv[i], value - argv[i]);
        if (name == "starts") starts = count;
        else if (name == "rounds") rounds = count;
        else if (name == "repaints") repaints = count;
        else if (name == "loads") loads = count;
        else if (name == "repairs") repairs = count;
        else if (name == "holds") holds = count;
        else Fail("unknown count", name);
    }
    FileSize(launcher), FileSize(game), FileSize(floorExe), FileSize(repairLauncher);
    std::vector<std::pair<std::string, double>> loadNotes;
    loadNotes.push_back({"before start-up", LoadAverage()});

    // Start-up and private memory: the launcher and both floors in turn, in all orders.
    phase = "start-up";
    std::vector<double> launcherStart, bareStart, workStart, launcherMemory, bareMemory, workMemory;
    std::vector<std::vector<double>> steps(kStepCount + 1);
    for (int i = 0; i < starts; ++i) {
        if (i % 10 == 0) Progress("start-up %d/%d", i, starts);
        for (int position = 0; position < 3; ++position) {
            Instance instance;
            switch (OrderOf(i, position)) {
            case 0:
                instance.Start(launcher, folder, "", kLauncherClass);
                launcherStart.push_back(instance.startMs);
                launcherMemory.push_back(static_cast<double>(LinuxPrivateBytes(launcher)));
                break;
            case 1:
                instance.Start(floorExe, folder, "", kFloorClass);
                bareStart.push_back(instance.startMs);
                bareMemory.push_back(static_cast<double>(LinuxPrivateBytes(floorExe)));
                break;
            default: {
                instance.Start(floorExe, folder, "work", kFloorClass);
                workStart.push_back(instance.startMs);
                workMemory.push_back(static_cast<double>(LinuxPrivateBytes(floorExe)));
                const std::vector<double> times = StepTimes(instance);
                for (int s = 0; s <= kStepCount; ++s) steps[s].push_back(times[s]);
                break;
            }
            }
            instance.Close();
        }
    }
    for (double m : launcherMemory)
        if (m == 0) Fail("no private memory figure from /proc");
    loadNotes.push_back({"after start-up", LoadAverage()});

    // Repaint: each round a fresh launcher and floors, apart on the screen, repainted in turn.
    phase = "repaint";
    std::vector<double> launcherRepaint, fillRepaint, keptRepaint;
    std::vector<double> roundRatioFill, roundRatioKept;
    for (int r = 0; r < rounds; ++r) {
        Progress("repaint round %d/%d", r, rounds);
        Instance instances[3];
        instances[0].Start(launcher, folder, "", kLauncherClass);
        instances[1].Start(floorExe, folder, "", kFloorClass);
        instances[2].Start(floorExe, folder, "work", kFloorClass);
        for (int k = 0; k < 3; ++k) Place(instances[k].window, k);
        for (int w = 0; w < 20; ++w)  // first-use work out of the figure
            for (Instance& instance : instances) TimedRepaint(instance.window);
        std::vector<double> times[3];
        for (int i = 0; i < repaints; ++i)
            for (int position = 0; position < 3; ++position) {
                const int k = OrderOf(i, position);
                times[k].push_back(TimedRepaint(instances[k].window));
            }
        for (Instance& instance : instances)
            if (GetUpdateRect(instance.window, nullptr, FALSE)) Fail("a repaint was left pending");
        launcherRepaint.insert(launcherRepaint.end(), times[0].begin(), times[0].end());
        fillRepaint.insert(fillRepaint.end(), times[1].begin(), times[1].end());
        keptRepaint.insert(keptRepaint.end(), times[2].begin(), times[2].end());
        roundRatioFill.push_back(Median(Ratios(times[0], times[1])));
        roundRatioKept.push_back(Median(Ratios(times[0], times[2])));
        for (Instance& instance : instances) instance.Close();
    }
    loadNotes.push_back({"after repaint", LoadAverage()});

    // Load game: the launcher, the floor doing the same hand-over, and the game started from
    // here alone, in turn; with a game that is idle at once, then one that stays busy.
    phase = "load game";
    std::vector<LoadTimes> load[2], floorLoad[2];
    const std::string launchArguments = "launch \"" + game + "\"";
    for (int busy = 0; busy < 2; ++busy) {
        SetEnvironmentVariableA("GAME_STUB_BUSY", busy ? std::to_string(kBusyGameMs).c_str() : nullptr);
        for (int i = 0; i < loads; ++i) {
            if (i % 5 == 0) Progress("load game%s %d/%d", busy ? " (busy game)" : "", i, loads);
            if (i % 2 == 0) load[busy].push_back(LoadGame(launcher, folder, "", kLauncherClass, !busy));
            floorLoad[busy].push_back(LoadGame(floorExe, folder, launchArguments, kFloorClass, !busy));
            if (i % 2 == 1) load[busy].push_back(LoadGame(launcher, folder, "", kLauncherClass, !busy));
        }
    }
    SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
    loadNotes.push_back({"after load game", LoadAverage()});

    // Repair on a small and a large Game.ini, in turn.
    phase = "repair";
    constexpr size_t kSizes[2] = {1024, 1024 * 1024};
    RepairFigures repair[2];
    for (int i = 0; i < repairs; ++i) {
        Progress("repair %d/%d", i, repairs);
        for (int k = 0; k < 2; ++k) {
            const int which = (i % 2) ? 1 - k : k;
            RepairSample(repairLauncher, floorExe, repairFolder, kSizes[which], (i / 2) % 2 == 1, counter,
                         repair[which]);
        }
    }
    // A repair while a holder takes the new file; turns where the holder came too late are left out.
    std::vector<double> heldMs;
    int heldTries = 0;
    while (static_cast<int>(heldMs.size()) < holds && heldTries < 20 * holds) {
        if (heldTries % 10 == 0)
            Progress("repair under a hold, %zu/%d held, %d tries", heldMs.size(), holds, heldTries);
        ++heldTries;
        double ms = 0;
        if (HeldRepairSample(repairLauncher, repairFolder, kHoldMs, ms)) heldMs.push_back(ms);
    }
    if (static_cast<int>(heldMs.size()) < holds)
        Fail("the holder seldom got the new file", std::to_string(heldMs.size()));
    loadNotes.push_back({"after repair", LoadAverage()});
    Progress("done");

    // ---- the figures ----
    std::printf("%-34s %12s %12s %6s  %-11s  %s\n", "", "launcher", "floor", "ratio", "95% of ratio",
                "middle half of ratios");
    std::printf("start-up to first paint (%d each)\n", starts);
    PrintRatioRow("  against the bare window", launcherStart, bareStart, 1, "ms");
    PrintRatioRow("  against the same work", launcherStart, workStart, 1, "ms");
    std::printf("private memory after start-up\n");
    const double mib = 1024.0 * 1024.0;
    PrintRatioRow("  against the bare window", launcherMemory, bareMemory, 2, "MiB", mib);
    PrintRatioRow("  against the same work (kept copy)", launcherMemory, workMemory, 2, "MiB", mib);
    std::printf("one full repaint (%d rounds of %d each)\n", rounds, repaints);
    PrintRatioRow("  against one fill", launcherRepaint, fillRepaint, 3, "ms");
    PrintRatioRow("  against a copy of a kept copy", launcherRepaint, keptRepaint, 3, "ms");
    std::printf("  the rounds' median ratios range: %.3f-%.3f against the fill, %.3f-%.3f against the kept copy\n",
                *std::min_element(roundRatioFill.begin(), roundRatioFill.end()),
                *std::max_element(roundRatioFill.begin(), roundRatioFill.end()),
                *std::min_element(roundRatioKept.begin(), roundRatioKept.end()),
                *std::max_element(roundRatioKept.begin(), roundRatioKept.end()));
    std::printf("load game, click to the program's end (%d each)\n", loads);
    const auto column = [](const std::vector<LoadTimes>& times, double LoadTimes::*part) {
        std::vector<double> values;
        for (const LoadTimes& t : times) values.push_back(t.*part);
        return values;
    };
    PrintRatioRow("  game ready at once", column(load[0], &LoadTimes::total), column(floorLoad[0], &LoadTimes::total),
                  1, "ms");
    char busyLabel[48];
    std::snprintf(busyLabel, sizeof busyLabel, "  game busy for %lu ms", kBusyGameMs);
    PrintRatioRow(busyLabel, column(load[1], &LoadTimes::total), column(floorLoad[1], &LoadTimes::total), 1, "ms");
    std::printf("\nwhere the start-up of the same-work floor goes (medians of %d, ms)\n", starts);
    double stepSum = 0;
    for (int s = 0; s <= kStepCount; ++s) {
        const double m = Median(steps[s]);
        stepSum += m;
        std::printf("  %-44s %7.2f\n", kStepNames[s], m);
    }
    std::printf("  %-44s %7.2f (its start-up median: %.2f)\n", "sum of the medians", stepSum, Median(workStart));
    std::printf("  the launcher's start-up beyond it, per triple: ");
    {
        const std::vector<double> extra = Differences(launcherStart, workStart);
        double low, high;
        MedianInterval(extra, low, high);
        std::printf("%.2f ms (95%%: %.2f-%.2f)\n", Median(extra), low, high);
    }

    std::printf("\nload game, split where the game comes in\n");
    for (int busy = 0; busy < 2; ++busy) {
        const std::string what = busy ? "busy game: " : "ready game: ";
        const struct {
            const char* name;
            double LoadTimes::*part;
        } parts[] = {{"click until the game's process exists", &LoadTimes::beforeGame},
                     {"then the game's own start, to its message loop", &LoadTimes::game},
                     {"then until the program has ended", &LoadTimes::afterGame}};
        for (const auto& part : parts) {
            if (busy && part.part == &LoadTimes::game) continue;  // past the launcher's wait
            PrintFigureRow((what + "launcher, " + part.name).c_str(), column(load[busy], part.part), 1, "ms");
            PrintFigureRow((what + "floor, " + part.name).c_str(), column(floorLoad[busy], part.part), 1, "ms");
        }
    }

    std::printf("\nrepair, click until handled (%d each)\n", repairs);
    const char* sizeNames[2] = {"1 KiB Game.ini", "1 MiB Game.ini"};
    for (int k = 0; k < 2; ++k) {
        const RepairFigures& f = repair[k];
        PrintFigureRow((std::string(sizeNames[k]) + ", first repair").c_str(), f.firstMs, 2, "ms");
        PrintFigureRow((std::string(sizeNames[k]) + ", repeated").c_str(), f.againMs, 2, "ms");
        PrintFigureRow((std::string(sizeNames[k]) + ", durable-write floor").c_str(), f.floorMs, 2, "ms");
        std::printf("  %-58s first repair %.0f-%.0f, repeated %.0f-%.0f, floor %.0f-%.0f\n",
                    (std::string("rewrites of the ") + sizeNames[k]).c_str(),
                    *std::min_element(f.firstRewrites.begin(), f.firstRewrites.end()),
                    *std::max_element(f.firstRewrites.begin(), f.firstRewrites.end()),
                    *std::min_element(f.againRewrites.begin(), f.againRewrites.end()),
                    *std::max_element(f.againRewrites.begin(), f.againRewrites.end()),
                    *std::min_element(f.floorRewrites.begin(), f.floorRewrites.end()),
                    *std::max_element(f.floorRewrites.begin(), f.floorRewrites.end()));
    }
    if (!heldMs.empty()) {
        char label[96];
        std::snprintf(label, sizeof label, "1 KiB Game.ini, first repair, new file held %lu ms", kHoldMs);
        PrintFigureRow(label, heldMs, 1, "ms");
        std::printf("  %-58s %zu of %d turns\n", "turns in which the holder got the new file", heldMs.size(),
                    heldTries);
    }

    PrintProgramBytes(launcher, FileSize(assets + "\\background.bmp") + FileSize(assets + "\\launcher.ico"));
    std::printf("load average (1 min):");
    for (const auto& note : loadNotes) std::printf(" %s %.2f;", note.first.c_str(), note.second);
    std::printf("\n");
    std::printf(
        "\n"
        "start-up: from just before CreateProcess to the return of WaitForInputIdle (the first paint\n"
        "  handled, checked: window there, nothing left to paint); the launcher and both floors in turn,\n"
        "  each of the six orders in turn; ratio = median of the per-turn ratios, 95%% = distribution-free\n"
        "  interval of that median, middle half = quartiles of the ratios\n"
        "  bare window: the same window size and styles, an ASCII caption, painted with one fill\n"
        "  same work: OleInitialize, the code page 936 caption, the two icons (LoadImage from\n"
        "  DEFAULT_ICON), the three buttons, and at the first paint one stretch of the same picture\n"
        "  with the same stretch mode into a kept client-size copy; both floors are built with the\n"
        "  launcher's flags and resources\n"
        "private memory: RssAnon of the Linux process, right after start-up\n"
        "repaint: RedrawWindow(RDW_INVALIDATE | RDW_UPDATENOW) from this process, which returns once the\n"
        "  window has painted; three windows apart on the screen, repainted in turn\n"
        "load game: from the posted BM_CLICK on button %d to the program's end; floor = a button whose\n"
        "  click starts Game.exe as the launcher does, waits up to %lu ms for it to become idle and ends;\n"
        "  the launcher and the floor in turn; the game's creation is seen through a job's completion\n"
        "  port, its message loop by a mark the stand-in Game.exe leaves on its window\n"
        "repair: BM_CLICK on button %d sent to the launcher, until it returns; rewrites counted by\n"
        "  inotify (a close after writing, or a rename onto Game.ini); each sample checks that the\n"
        "  counter sees this process's own two writes; durable-write floor = a button whose click\n"
        "  looks up the folder's identity, reads Game.ini, writes it beside, flushes, puts it in place\n"
        "  with ReplaceFile and removes the old file, and looks up the game's files; it and the\n"
        "  launcher in turn on the same fresh bytes\n"
        "held repair: a thread here opens the launcher's new file as soon as it can (read access,\n"
        "  sharing reading only) and closes it %lu ms later; only turns in which it got the file count\n",
        kLoadButtonId, kLauncherSettleMs, kRepairButtonId, kHoldMs);
    return 0;
}
