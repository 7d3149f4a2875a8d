// Reads a resource built into the launcher's own program file.
#include "shell/built_in_resource.h"

const void* ResourceBytes(const char* name, const char* type, DWORD* size) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return nullptr;
    *size = SizeofResource(module, found);
    return LockResource(loaded);
}
