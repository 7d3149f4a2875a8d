// Reads a resource built into the launcher's own program file.
#pragma once
#include <windows.h>

// The bytes of the named resource and their count in size, or null when it cannot be had.
const void* ResourceBytes(const char* name, const char* type, DWORD* size);
