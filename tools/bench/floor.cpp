// The yardsticks the benchmark holds the launcher against: programs that do as little as a
// window like the launcher's can do, or exactly the launcher's work done the most direct way.
// Built with the launcher's own compile and link flags and carrying its resources, so the
// program files are mapped alike; compiled to code page 936 like the launcher's texts.
//
// floor.exe                 bare window: registers a class, creates a 545 x 321 window with an
//                           ASCII caption and paints it with one solid fill, every time
// floor.exe launch GAME     the bare window with a button of the id of 载入游戏 whose click
//                           starts GAME as the launcher starts Game.exe, waits as long as the
//                           launcher waits for it to become idle, and ends
// floor.exe repair          the bare window with a button of the id of 游戏修复 whose click does
//                           the least a repair that changes Game.ini must do to last: it looks
//                           up the folder's identity, reads Game.ini, writes its bytes beside it,
//                           flushes them, puts them in its place with the system's replace (the
//                           old file's own permissions kept) and removes the old file, then looks
//                           up the game's files as the launcher does
// floor.exe work            the launcher's start-up work, each step the most direct call:
//                           OleInitialize, the code page 936 caption, the big and small icon
//                           from the icon group DEFAULT_ICON, the three buttons with their
//                           captions, places, ids and font, and at the first paint one stretch
//                           of the built-in picture into a client-size copy that is kept; every
//                           paint copies its update region from that copy
//
// Each step's end is left on the window as a property (microseconds of the performance
// counter, modulo 2^32), so the driver can tell where the start-up time goes.
#include <ole2.h>
#include <windows.h>

#include <cstring>

namespace {

// The launcher window's size and styles, so all have the same frame and client area.
constexpr int kWidth = 545;
constexpr int kHeight = 321;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
constexpr DWORD kButtonStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE | BS_CENTER | BS_VCENTER | BS_PUSHBUTTON;
constexpr int kLoadButtonId = 100;
constexpr int kRepairButtonId = 110;
constexpr DWORD kSettleMilliseconds = 1000;

struct Button {
    const char* caption;
    int id, top;
};
// The launcher's buttons in its creation order, at its places.
constexpr Button kButtons[] = {{"载入游戏", 100, 64}, {"游戏修复（打不开）", 110, 208}, {"关于", 120, 136}};

bool work = false;
bool repair = false;
const char* gamePath = nullptr;
HDC keptDc = nullptr;
bool firstPaint = true;

// The step marks: set once the window exists, the earlier ones kept until then.
struct Mark {
    const char* name;
    DWORD micros;
};
Mark marks[12];
int markCount = 0;

DWORD NowMicros() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<DWORD>(counter.QuadPart * 1000000 / frequency.QuadPart);
}

void MarkStep(const char* name) {
    if (markCount < static_cast<int>(sizeof marks / sizeof marks[0])) marks[markCount++] = {name, NowMicros()};
}

void PublishMarks(HWND window) {
    for (int i = 0; i < markCount; ++i)
        SetPropA(window, marks[i].name, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(marks[i].micros)));
}

// What 载入游戏 must do at the least: start the game, give it the launcher's moment, end.
void LoadGame() {
    char commandLine[MAX_PATH * 4 + 3];
    wsprintfA(commandLine, "\"%s\"", gamePath);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(gamePath, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        ExitProcess(4);
    WaitForInputIdle(process.hProcess, kSettleMilliseconds);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ExitProcess(0);
}

// What a repair that writes must do at the least, in the current folder (the game's), with the
// launcher's names for the files beside Game.ini.
void DurableWrite() {
    HANDLE folder = CreateFileA(".\\", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (folder == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(folder, &info)) ExitProcess(5);
    CloseHandle(folder);
    HANDLE file = CreateFileA("Game.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &info)) ExitProcess(5);
    const DWORD size = info.nFileSizeLow;
    char* bytes = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size + 1));
    DWORD done = 0;
    if (bytes == nullptr || !ReadFile(file, bytes, size, &done, nullptr) || done != size) ExitProcess(5);
    CloseHandle(file);
    char replacement[64], backup[64];
    wsprintfA(replacement, "Game.ini.%lu.new", GetCurrentProcessId());
    wsprintfA(backup, "Game.ini.%lu.old", GetCurrentProcessId());
    file = CreateFileA(replacement, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes, size, &done, nullptr) || done != size ||
        !FlushFileBuffers(file))
        ExitProcess(5);
    CloseHandle(file);
    HeapFree(GetProcessHeap(), 0, bytes);
    if (!ReplaceFileA("Game.ini", replacement, backup, 0, nullptr, nullptr) || !DeleteFileA(backup)) ExitProcess(5);
    HMODULE library = LoadLibraryExA("RGSS103J.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (library != nullptr) FreeLibrary(library);
    GetFileAttributesA("Game.rgssad");
    GetFileAttributesA("Data\\Scripts.rxdata");
    GetFileAttributesA("Game.exe");
}

// The kept client-size copy of the picture, stretched once from the built-in bitmap file.
void MakeKeptCopy(HDC dc, int width, int height) {
    HMODULE module = GetModuleHandleA(nullptr);
    const BYTE* file =
        static_cast<const BYTE*>(LockResource(LoadResource(module, FindResourceA(module, "BACKGROUND", RT_RCDATA))));
    if (file == nullptr) ExitProcess(3);
    BITMAPFILEHEADER fileHeader;
    std::memcpy(&fileHeader, file, sizeof fileHeader);
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(file + sizeof fileHeader);
    keptDc = CreateCompatibleDC(dc);
    SelectObject(keptDc, CreateCompatibleBitmap(dc, width, height));
    SetStretchBltMode(keptDc, GetDeviceCaps(dc, BITSPIXEL) > 16 ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(keptDc, 0, 0, nullptr);
    StretchDIBits(keptDc, 0, 0, width, height, 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight,
                  file + fileHeader.bfOffBits, info, DIB_RGB_COLORS, SRCCOPY);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const bool first = firstPaint;
    firstPaint = false;
    if (first) MarkStep("floor.paint");
    if (work) {
        if (keptDc == nullptr) {
            RECT client;
            GetClientRect(window, &client);
            MakeKeptCopy(dc, client.right, client.bottom);
            if (first) MarkStep("floor.stretch");
        }
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, keptDc, r.left, r.top, SRCCOPY);
    } else {
        FillRect(dc, &paint.rcPaint, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    }
    if (first) {
        MarkStep("floor.painted");
        PublishMarks(window);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kLoadButtonId && HIWORD(wParam) == BN_CLICKED && gamePath != nullptr) LoadGame();
        if (LOWORD(wParam) == kRepairButtonId && HIWORD(wParam) == BN_CLICKED && repair) DurableWrite();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    MarkStep("floor.entry");
    if (__argc >= 2 && std::strcmp(__argv[1], "work") == 0) work = true;
    if (__argc >= 3 && std::strcmp(__argv[1], "launch") == 0) gamePath = __argv[2];
    if (__argc >= 2 && std::strcmp(__argv[1], "repair") == 0) repair = true;
    if (work) {
        OleInitialize(nullptr);
        MarkStep("floor.ole");
    }

    WNDCLASSA windowClass = {};
    windowClass.style = kClassStyle;
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = "LauncherFloorWindow";
    if (!RegisterClassA(&windowClass)) return 1;
    // Where the launcher sits: centred on the screen.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, work ? "RPG岚翎登陆器—测试v1.0版" : "floor", kStyle,
                                  x, y, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 2;
    MarkStep("floor.window");
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (work) {
        HANDLE big = LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, 32, 32, 0);
        HANDLE small = LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, 16, 16, 0);
        if (big == nullptr || small == nullptr) return 3;
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
        MarkStep("floor.icons");
        for (const Button& button : kButtons) {
            HWND control = CreateWindowExA(0, "BUTTON", button.caption, kButtonStyle, 24, button.top, 96, 40, window,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), instance,
                                           nullptr);
            if (control == nullptr) return 2;
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
        MarkStep("floor.buttons");
    } else if (gamePath != nullptr || repair) {
        const int id = repair ? kRepairButtonId : kLoadButtonId;
        CreateWindowExA(0, "BUTTON", "button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 24, 64, 96, 40, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    }
    ShowWindow(window, SW_SHOW);
    MarkStep("floor.shown");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (work) OleUninitialize();
    return static_cast<int>(msg.wParam);
}
