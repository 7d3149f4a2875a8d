// The stand-in engine library RGSS103J.dll for the tests and the demo: a real library (32-bit,
// and built again as 64-bit for the tests) whose code, whenever it runs in a process, leaves a
// mark: it sets the named event LanLingLauncherTest.EngineCodeRan when one exists. Both ways
// the system runs a library's code on loading it set it: DllMain and a TLS callback.
#include <windows.h>

namespace {

void LeaveMark() {
    HANDLE mark = OpenEventA(EVENT_MODIFY_STATE, FALSE, "LanLingLauncherTest.EngineCodeRan");
    if (mark == nullptr) return;
    SetEvent(mark);
    CloseHandle(mark);
}

void NTAPI OnThreadOrProcess(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMark();
}

}  // namespace

// Run by the loader before DllMain, through the image's TLS directory.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK engineTlsCallback = OnThreadOrProcess;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMark();
    return TRUE;
}

// Something to export, as an engine library does.
extern "C" __declspec(dllexport) int RGSSGetInt() { return 103; }
