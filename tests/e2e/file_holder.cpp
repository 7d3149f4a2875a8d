// The holder program, driven through its standard input and output.
#include "file_holder.h"

#include "files.h"
#include "wait_until.h"

namespace e2e {

// Closing input_ first is what lets the holder go: it reads end of input, lets go of its files and
// ends. It gets kPatienceMs to do so and is ended with code 99 otherwise; output_ is closed only
// after the process is gone.
FileHolder::~FileHolder() {
    if (input_ != nullptr) CloseHandle(input_);  // its end of input: it lets go and ends
    if (process_.hProcess != nullptr) {
        if (WaitForSingleObject(process_.hProcess, testbed::kPatienceMs) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    if (output_ != nullptr) CloseHandle(output_);
}

bool FileHolder::Start(const std::string& folder) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr;
    // Two inheritable pipes. The holder reads childInput while the test writes input_, and the
    // holder writes childOutput while the test reads output_.
    if (!CreatePipe(&childInput, &input_, &inherited, 0) || !CreatePipe(&output_, &childOutput, &inherited, 0))
        return false;
    // The test's own ends must not be inherited. If the holder held a copy of input_, closing it
    // in the destructor would never give the holder end of input.
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childOutput;
    const std::string exe = ProgramFromEnvironment("FILE_HOLDER_EXE");
    std::string commandLine = "\"" + exe + "\" \"" + folder + "\"";
    // Handles are inherited so that the holder gets its pipe ends as its standard handles. Its
    // error output goes into the same pipe as its answers.
    const bool started = CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process_) != FALSE;
    // Once the holder has its copies, the test's copies of the holder's ends are closed, so only
    // the holder keeps them.
    CloseHandle(childInput);
    CloseHandle(childOutput);
    return started;
}

bool FileHolder::Tell(const std::string& command) {
    const std::string line = command + "\n";
    DWORD written = 0;
    if (!WriteFile(input_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) return false;
    // Its answer, one line; read only once there is something to read, so a holder that hangs
    // cannot hang the test.
    std::string answer;
    // Each poll reads only the bytes PeekNamedPipe says are waiting, so ReadFile never blocks.
    // answer is kept across polls until a newline ends it, and '\r' is dropped, so "ok\r\n" gives
    // "ok". With no full line within kPatienceMs the wait fails and so does Tell.
    const bool answered = testbed::WaitUntil(
        [&] {
            DWORD waiting = 0;
            while (PeekNamedPipe(output_, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
                char c = 0;
                DWORD read = 0;
                if (!ReadFile(output_, &c, 1, &read, nullptr) || read == 0) return false;
                if (c == '\n') return true;
                if (c != '\r') answer += c;
            }
            return false;
        },
        testbed::kPatienceMs);
    return answered && answer == "ok";
}

}  // namespace e2e
