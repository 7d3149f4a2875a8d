// Lists the session's named objects through the system's object folder (ntdll), which Windows
// and Wine both keep.
#include "named_objects.h"

#include <windows.h>
#include <winternl.h>

namespace e2e {
namespace {

// The head of each entry that NtQueryDirectoryObject writes: the object's name, then its type
// name, both pointing into the same buffer.
struct DirectoryEntry {
    UNICODE_STRING name;
    UNICODE_STRING type;
};

using OpenDirectory = NTSTATUS(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
using QueryDirectory = NTSTATUS(NTAPI*)(HANDLE, void*, ULONG, BOOLEAN, BOOLEAN, ULONG*, ULONG*);
using QueryObject = NTSTATUS(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

constexpr ACCESS_MASK kDirectoryQuery = 0x0001;
constexpr int kObjectBasicInformation = 0;
constexpr int kObjectNameInformation = 1;

// Looked up in the loaded ntdll at each call; null when that name is not exported.
QueryObject FindQueryObject() {
    return reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
}

// Length counts bytes, with no terminator, so units is half of it. Four bytes a unit leaves room
// for any code page. The string is cut to what WideCharToMultiByte wrote, so it is empty when that
// call fails. For example, Length 10 gives 5 units and a 21-byte buffer.
std::string Narrow(const UNICODE_STRING& text) {
    const int units = static_cast<int>(text.Length / sizeof(wchar_t));
    std::string narrow(units * 4 + 1, '\0');
    narrow.resize(WideCharToMultiByte(CP_ACP, 0, text.Buffer, units, &narrow[0], static_cast<int>(narrow.size()),
                                      nullptr, nullptr));
    return narrow;
}

// The folder that plain names go to: the full name of an object made here, without its own.
std::wstring NamedObjectsFolder(QueryObject queryObject) {
    // The process id keeps this probe's name apart from a probe made by another test process
    // running at the same time.
    const std::string probe = "LanLingTests.Probe." + std::to_string(GetCurrentProcessId());
    HANDLE mutex = CreateMutexA(nullptr, FALSE, probe.c_str());
    if (mutex == nullptr) return L"";
    alignas(8) char buffer[2048] = {};
    ULONG length = 0;
    // On success the buffer starts with a UNICODE_STRING whose text lies further on in that same
    // buffer, so it can still be read after the mutex is closed.
    const NTSTATUS status = queryObject(mutex, kObjectNameInformation, buffer, sizeof buffer, &length);
    CloseHandle(mutex);
    if (status != 0) return L"";
    const UNICODE_STRING* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
    std::wstring full(name->Buffer, name->Length / sizeof(wchar_t));
    // For example, \A\B\Probe.42 gives \A\B; a name with no backslash gives an empty folder.
    const size_t last = full.rfind(L'\\');
    return last == std::wstring::npos ? L"" : full.substr(0, last);
}

}  // namespace

std::vector<NamedObject> SessionObjects() {
    std::vector<NamedObject> names;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto find = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(ntdll, name)); };
    auto openDirectory = reinterpret_cast<OpenDirectory>(find("NtOpenDirectoryObject"));
    auto queryDirectory = reinterpret_cast<QueryDirectory>(find("NtQueryDirectoryObject"));
    auto queryObject = FindQueryObject();
    // A missing entry point, a failed probe or a refused open gives an empty list rather than an
    // error.
    if (openDirectory == nullptr || queryDirectory == nullptr || queryObject == nullptr) return names;
    std::wstring folderName = NamedObjectsFolder(queryObject);
    if (folderName.empty()) return names;
    // Both lengths are in bytes and have no terminator; folderText points into folderName, which
    // must stay alive until the open.
    UNICODE_STRING folderText = {static_cast<USHORT>(folderName.size() * sizeof(wchar_t)),
                                 static_cast<USHORT>(folderName.size() * sizeof(wchar_t)), &folderName[0]};
    OBJECT_ATTRIBUTES attributes = {sizeof attributes, nullptr, &folderText, 0, nullptr, nullptr};
    HANDLE folder = nullptr;
    if (openDirectory(&folder, kDirectoryQuery, &attributes) != 0) return names;
    // One entry a call: Wine lists no more at once.
    alignas(8) static char buffer[64 * 1024];
    ULONG context = 0;
    // The first call restarts the scan and later ones carry on from context. Any non-zero status
    // ends the loop, including the one for no more entries, so an error partway through keeps the
    // entries read so far.
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        ULONG length = 0;
        if (queryDirectory(folder, buffer, sizeof buffer, TRUE, restart, &context, &length) != 0) break;
        const DirectoryEntry* entry = reinterpret_cast<const DirectoryEntry*>(buffer);
        names.push_back({Narrow(entry->name), Narrow(entry->type)});
    }
    CloseHandle(folder);
    return names;
}

std::vector<std::string> SessionObjectNames() {
    std::vector<std::string> names;
    for (const NamedObject& object : SessionObjects()) names.push_back(object.name);
    return names;
}

ULONG OpenHandleCount(HANDLE handle) {
    QueryObject queryObject = FindQueryObject();
    PUBLIC_OBJECT_BASIC_INFORMATION info = {};
    ULONG length = 0;
    // Gives 0 when NtQueryObject is missing or the query fails, the same as a count of zero.
    if (queryObject == nullptr || queryObject(handle, kObjectBasicInformation, &info, sizeof info, &length) != 0)
        return 0;
    return info.HandleCount;
}

}  // namespace e2e
