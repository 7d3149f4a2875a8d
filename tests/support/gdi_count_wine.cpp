// GDI objects counted under Wine, where GetGuiResources answers 0: from the process's GDI handle
// table, which Wine (as Windows) keeps in the process and names in its PEB, every entry found
// confirmed with GetObjectType on the handle it stands for.
#include <windows.h>
#include <winternl.h>

#include "gdi_count.h"

namespace testbed {
namespace {

struct HandleTableCounter : GdiCounter {
    int Count() const override {
        // GdiSharedHandleTable of a 32-bit PEB; entries of 24 bytes: the object (8), the owner
        // (4), the handle's upper word (2), the type (1), flags (1), a user pointer (8).
        constexpr size_t kTableOffset = 0x94;
        constexpr size_t kEntrySize = 24;
        constexpr int kEntries = 0x10000;
        using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
        const auto query = reinterpret_cast<QueryProcess>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
        PROCESS_BASIC_INFORMATION basic = {};
        if (query == nullptr || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
            return -1;
        const BYTE* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
        const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + kTableOffset);
        if (table == nullptr) return -1;
        int count = 0;
        for (int i = 0; i < kEntries; ++i) {
            const BYTE* entry = table + i * kEntrySize;
            if (entry[14] == 0) continue;
            const WORD upper = static_cast<WORD>(entry[12] | (entry[13] << 8));
            HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(i) | (static_cast<UINT_PTR>(upper) << 16));
            if (GetObjectType(handle) != 0) ++count;
        }
        return count;
    }
};

}  // namespace

const GdiCounter& WineGdiCounter() {
    static const HandleTableCounter counter;
    return counter;
}

}  // namespace testbed
