// Runs the launcher as its entry point does, on a system whose volume makes no short (8.3)
// names, which Wine cannot be made to be: the launcher's one lookup of a short name is
// answered as Windows answers it there, with the long path itself. Exits with code 2 when
// that lookup cannot be replaced.
#include <windows.h>

#include <cstring>

#include "shell/shell.h"

namespace {

DWORD WINAPI LongPathForShort(LPCWSTR longPath, LPWSTR shortPath, DWORD length) {
    const DWORD needed = static_cast<DWORD>(lstrlenW(longPath)) + 1;
    if (shortPath == nullptr || length < needed) return needed;
    CopyMemory(shortPath, longPath, needed * sizeof(WCHAR));
    return needed - 1;
}

// Points this program's import of function at replacement; false when it imports no such function.
bool ReplaceImport(const char* function, const void* replacement) {
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const IMAGE_NT_HEADERS* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    bool replaced = false;
    for (const IMAGE_IMPORT_DESCRIPTOR* module =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (module->OriginalFirstThunk == 0) continue;  // no names to find it by
        const IMAGE_THUNK_DATA* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            const IMAGE_IMPORT_BY_NAME* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection)) continue;
            slot->u1.Function = reinterpret_cast<DWORD_PTR>(replacement);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
            replaced = true;
        }
    }
    return replaced;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!ReplaceImport("GetShortPathNameW", reinterpret_cast<const void*>(LongPathForShort))) ExitProcess(2);
    RunLauncher();
}
