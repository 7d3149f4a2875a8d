// A drive letter of the test's own, leading to a scratch folder for as long as it lives.
#pragma once
#include <string>

namespace e2e {

class TestDrive {
public:
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;
    // Maps letter onto the scratch folder relative (made empty); Ready() says whether it took.
    TestDrive(char letter, const std::string& relative);
    ~TestDrive();
    bool Ready() const { return ready_; }
    std::string Root() const { return std::string(1, letter_) + ":"; }  // "R:"
    std::string Folder() const { return folder_; }                      // the same folder by its own path

private:
    char letter_;
    std::string folder_;
    bool mapped_ = false;  // mapped here, so unmapped here too
    bool ready_ = false;
};

}  // namespace e2e
