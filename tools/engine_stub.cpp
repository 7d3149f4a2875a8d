// The stand-in engine library RGSS103J.dll for the tests and the demo: a real library (32-bit,
// and built again as 64-bit for the tests) whose code, whenever it runs in a process, leaves a
// mark. Each way the system runs a library's code on loading it sets a named event of its own
// when one exists: DllMain LanLingLauncherTest.EngineDllMainRan, the TLS callback
// LanLingLauncherTest.EngineTlsCallbackRan.
#include <windows.h>

namespace {

void LeaveMark(const char* name) {
    HANDLE mark = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (mark == nullptr) return;
    SetEvent(mark);
    CloseHandle(mark);
}

void NTAPI OnThreadOrProcess(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMark("LanLingLauncherTest.EngineTlsCallbackRan");
}

}  // namespace

// Run by the loader before DllMain, through the image's TLS directory.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK engineTlsCallback = OnThreadOrProcess;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMark("LanLingLauncherTest.EngineDllMainRan");
    return TRUE;
}

// Something to export, as an engine library does.
extern "C" __declspec(dllexport) int RGSSGetInt() { return 103; }
