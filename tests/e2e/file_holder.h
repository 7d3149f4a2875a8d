// A second program that holds files of a game folder open, as antivirus, indexers and backup
// clients do (tests/holder/file_holder.cpp), told by the test what to open and when to let go.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

class FileHolder {
public:
    FileHolder() = default;
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    // Ends it, letting go of everything.
    ~FileHolder();
    bool Start(const std::string& folder);
    // One command of the holder ("hold Game.ini r rw", "lock Game.ini", "letgo Game.ini"); true once
    // it has answered that it is done.
    bool Tell(const std::string& command);

private:
    PROCESS_INFORMATION process_ = {};
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
};

}  // namespace e2e
