// A second program that holds files of one folder open, as antivirus, indexers and backup clients
// do, for the end-to-end tests. It is told on its standard input what to open and when to let go,
// one command a line, and answers each on its standard output once it is done:
//   hold NAME ACCESS SHARE   opens NAME in the folder for reading (ACCESS r) or reading and writing
//                            (rw), letting others read (SHARE r), read and write (rw), read, write
//                            and delete (rwd), or nothing (none)
//   letgo NAME               closes NAME
// The answer is "ok", or "error N" with the system's error number. At the end of its input it lets
// go of everything and ends.
// Usage: file_holder.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

DWORD AccessOf(const std::string& access) { return access == "rw" ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ; }

DWORD ShareOf(const std::string& share) {
    if (share == "r") return FILE_SHARE_READ;
    if (share == "rw") return FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (share == "rwd") return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return 0;
}

void Answer(DWORD error) {
    if (error == ERROR_SUCCESS)
        std::printf("ok\n");
    else
        std::printf("error %lu\n", static_cast<unsigned long>(error));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_holder FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::map<std::string, HANDLE> held;
    char line[1024];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char command[16] = {}, name[512] = {}, access[8] = {}, share[8] = {};
        std::sscanf(line, "%15s %511s %7s %7s", command, name, access, share);
        const std::string path = folder + "\\" + name;
        if (std::strcmp(command, "hold") == 0) {
            HANDLE file =
                CreateFileA(path.c_str(), AccessOf(access), ShareOf(share), nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) held[name] = file;
            Answer(file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS);
        } else if (std::strcmp(command, "letgo") == 0) {
            const auto file = held.find(name);
            if (file == held.end()) {
                Answer(ERROR_NOT_FOUND);
                continue;
            }
            CloseHandle(file->second);
            held.erase(file);
            Answer(ERROR_SUCCESS);
        } else {
            Answer(ERROR_INVALID_FUNCTION);
        }
    }
    for (const auto& file : held) CloseHandle(file.second);
    return 0;
}
