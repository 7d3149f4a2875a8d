// After a repair, a game that still lacks a file it needs to open: the engine library (where
// the system's library search would find it, loadable by a 32-bit program), the scripts, the
// player. A complete folder repairs silently; otherwise one box names each missing file.
#include <gtest/gtest.h>

#include "driver.h"

#include <psapi.h>

using namespace e2e;

namespace {

const std::string kBefore = "; keep\r\n[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
const std::string kRepaired = "; keep\r\n[Game]\r\n" + EngineLines() + "Fullscreen=1\r\n";
// The marks the stand-in library's code leaves: each way the system runs a library's code.
const char* const kCodeMarks[] = {"LanLingLauncherTest.EngineDllMainRan", "LanLingLauncherTest.EngineTlsCallbackRan"};

std::string LibraryIn(const std::string& folder) { return folder + "\\" + kTexts.libraryValue; }
std::string ScriptsIn(const std::string& folder) { return folder + "\\" + kTexts.scriptsValue; }

// The reason the system gives a 32-bit program (this one) that loads the file at path: what
// the game's own load would meet there. ERROR_SUCCESS when it loads after all.
DWORD LoadRefusal(const std::string& path) {
    HMODULE library = LoadLibraryA(path.c_str());
    const DWORD error = GetLastError();
    if (library == nullptr) return error;
    FreeLibrary(library);
    return ERROR_SUCCESS;
}

// The 32-bit system folder, where the engine's run-time package puts the library: syswow64
// under WoW64, else the system folder.
std::string SystemFolder32() {
    char folder[MAX_PATH] = {};
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) GetSystemWow64DirectoryA(folder, sizeof folder);
    else GetSystemDirectoryA(folder, sizeof folder);
    return folder;
}

// Whether the launcher process has a module of that file name loaded.
bool HasModule(HANDLE process, const char* name) {
    HMODULE modules[1024];
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &needed)) return false;
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
        char base[MAX_PATH] = {};
        GetModuleBaseNameA(process, modules[i], base, sizeof base);
        if (lstrcmpiA(base, name) == 0) return true;
    }
    return false;
}

// A complete game folder (the stand-in Game.exe, engine library and scripts) with a stale
// Game.ini, the launcher started in it.
class MissingFiles : public LauncherTest {
protected:
    void Arrange(const std::string& name) {
        const std::string folder = ScratchFolder("missing-files\\" + name);
        ASSERT_TRUE(LayOutGame(folder));
        ASSERT_TRUE(WriteWholeFile(folder + "\\Game.ini", kBefore));
        CopyInto(LauncherExe(), folder, "launcher.exe");
        folder_ = folder;
    }
    void Start() { StartIn(folder_); }
    // A repair that says nothing: the click comes back at once, with no box up.
    void ExpectSilentRepair() {
        EXPECT_TRUE(SendBounded(repair_, BM_CLICK, 0, 0, kPatienceMs)) << "the repair showed a box";
        EXPECT_TRUE(MessageBoxesOf(launcher_.process.Id()).empty());
        EXPECT_EQ(Ini(), kRepaired);
        EXPECT_TRUE(launcher_.process.Running());
    }
};

TEST_F(MissingFiles, ACompleteGameFolderRepairsSilently) {
    Arrange("complete");
    Start();
    ExpectSilentRepair();
    EXPECT_EQ(FolderEntries(folder_), GameFolderWith({"Game.ini", "launcher.exe"}));
}

// The library check maps the library without running any of its code, and unloads it: the
// stand-in library's DllMain and its TLS callback each set an event of their own whenever they run.
TEST_F(MissingFiles, TheLibraryCheckRunsNoneOfTheLibrarysCodeAndLeavesItUnloaded) {
    Arrange("no-code-runs");
    std::vector<HANDLE> marks;
    for (const char* name : kCodeMarks) {
        marks.push_back(CreateEventA(nullptr, TRUE, FALSE, name));
        ASSERT_NE(marks.back(), nullptr) << name;
    }
    // Each mark works: loaded here, the library's code runs and sets it.
    HMODULE here = LoadLibraryA(LibraryIn(folder_).c_str());
    ASSERT_NE(here, nullptr);
    FreeLibrary(here);
    for (size_t i = 0; i < marks.size(); ++i) {
        ASSERT_EQ(WaitForSingleObject(marks[i], 0), WAIT_OBJECT_0) << "the stand-in library leaves no mark " << kCodeMarks[i];
        ResetEvent(marks[i]);
    }

    Start();
    ExpectSilentRepair();
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(WaitForSingleObject(marks[i], 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the library's code ran in the check: " << kCodeMarks[i];
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, launcher_.process.Id());
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(HasModule(process, "launcher.exe")) << "the modules of the launcher cannot be read";
    EXPECT_FALSE(HasModule(process, kTexts.libraryValue)) << "the library stays loaded after the check";
    CloseHandle(process);
    for (HANDLE mark : marks) CloseHandle(mark);
}

// A case: what it changes in a complete game folder, and the files the box must name, in order
// (no box when none).
struct Lacking {
    const char* name;
    bool (*arrange)(const std::string& folder);
    std::vector<MissingFile> (*expected)(const std::string& folder);
};

bool RemoveLibrary(const std::string& folder) { return DeleteFileA(LibraryIn(folder).c_str()) != FALSE; }
bool RemoveScripts(const std::string& folder) { return DeleteFileA(ScriptsIn(folder).c_str()) != FALSE; }
bool RemovePlayer(const std::string& folder) { return DeleteFileA((folder + "\\Game.exe").c_str()) != FALSE; }
bool RemoveAll(const std::string& folder) {
    return RemoveLibrary(folder) && RemoveScripts(folder) && RemovePlayer(folder) &&
           RemoveDirectoryA((folder + "\\Data").c_str());
}
bool Library64Bit(const std::string& folder) {
    return CopyFileA(EngineStub64Dll().c_str(), LibraryIn(folder).c_str(), FALSE) != FALSE;
}
bool LibraryEmpty(const std::string& folder) { return WriteWholeFile(LibraryIn(folder), ""); }
bool LibraryText(const std::string& folder) {
    return WriteWholeFile(LibraryIn(folder), "This is not a library, but a note that took its name.\r\n");
}
bool ScriptsInArchiveOnly(const std::string& folder) {
    return RemoveScripts(folder) && RemoveDirectoryA((folder + "\\Data").c_str()) &&
           WriteWholeFile(folder + "\\Game.rgssad", "RGSSAD stand-in archive");
}
bool ScriptsFolder(const std::string& folder) {
    return RemoveScripts(folder) && CreateDirectoryA(ScriptsIn(folder).c_str(), nullptr);
}

std::vector<MissingFile> None(const std::string&) { return {}; }
std::vector<MissingFile> Library(const std::string&) { return {{Needed::Library, ERROR_SUCCESS}}; }
std::vector<MissingFile> Scripts(const std::string&) { return {{Needed::Scripts, ERROR_SUCCESS}}; }
std::vector<MissingFile> Player(const std::string&) { return {{Needed::Player, ERROR_SUCCESS}}; }
std::vector<MissingFile> All(const std::string&) {
    return {{Needed::Library, ERROR_SUCCESS}, {Needed::Scripts, ERROR_SUCCESS}, {Needed::Player, ERROR_SUCCESS}};
}
// A library the system refuses: with the reason it gives this 32-bit program for that file.
std::vector<MissingFile> RefusedLibrary(const std::string& folder) {
    return {{Needed::Library, LoadRefusal(LibraryIn(folder))}};
}

void PrintTo(const Lacking& c, std::ostream* out) { *out << c.name; }

class MissingFilesCase : public MissingFiles, public ::testing::WithParamInterface<Lacking> {};

TEST_P(MissingFilesCase, TheBoxNamesExactlyWhatLacksAndGameIniIsRepaired) {
    const Lacking& c = GetParam();
    Arrange(c.name);
    ASSERT_TRUE(c.arrange(folder_)) << "the case could not be arranged";
    const std::vector<MissingFile> expected = c.expected(folder_);
    for (const MissingFile& m : expected) {
        if (m.file == Needed::Library && FileExists(LibraryIn(folder_))) {
            ASSERT_NE(m.error, static_cast<DWORD>(ERROR_SUCCESS)) << "this program loads the planted library";
        }
    }
    const std::vector<std::string> entries = FolderEntries(folder_);
    Start();
    if (expected.empty()) {
        ExpectSilentRepair();
    } else {
        PostMessageA(repair_, BM_CLICK, 0, 0);
        ExpectMissingFilesBox(launcher_, MissingFilesBoxText(folder_, expected));
        EXPECT_TRUE(PostedMessagesHandled(repair_)) << "the click was not handled";
        EXPECT_TRUE(MessageBoxesOf(launcher_.process.Id()).empty()) << "a second box";
        EXPECT_EQ(Ini(), kRepaired);
        EXPECT_TRUE(launcher_.process.Running());
    }
    EXPECT_EQ(FolderEntries(folder_), entries) << "the check changed the game's folder";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MissingFilesCase,
    ::testing::Values(Lacking{"NoLibrary", RemoveLibrary, Library}, Lacking{"NoScripts", RemoveScripts, Scripts},
                      Lacking{"NoPlayer", RemovePlayer, Player}, Lacking{"NoneOfThem", RemoveAll, All},
                      Lacking{"A64BitLibrary", Library64Bit, RefusedLibrary},
                      Lacking{"AnEmptyLibrary", LibraryEmpty, RefusedLibrary},
                      Lacking{"ATextFileAsLibrary", LibraryText, RefusedLibrary},
                      Lacking{"ScriptsInTheArchiveWithoutData", ScriptsInArchiveOnly, None},
                      Lacking{"ScriptsAsAFolder", ScriptsFolder, Scripts}),
    [](const ::testing::TestParamInfo<Lacking>& info) { return std::string(info.param.name); });

// A 64-bit library is refused for its format, as Windows and Wine document it.
TEST(MissingFilesReason, A64BitLibraryIsABadFormatForA32BitProgram) {
    EXPECT_EQ(LoadRefusal(EngineStub64Dll()), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

// A game at a drive's root: the box names the folder as the root "R:\", since "R:" names that
// drive's current folder, which may be another.
TEST(MissingFilesAtADrivesRoot, TheBoxNamesTheRootWithItsBackslash) {
    TestDrive drive('R', "drive-root");
    ASSERT_TRUE(drive.Ready()) << "no drive R: for the test";
    CopyInto(LauncherExe(), drive.Folder(), "launcher.exe");
    ASSERT_TRUE(WriteWholeFile(drive.Folder() + "\\Game.ini", kBefore));
    Launcher launcher;
    ASSERT_TRUE(launcher.Start(drive.Root(), drive.Root() + "\\"));
    PostMessageA(ChildCaptioned(launcher.window, kRepairCaption), BM_CLICK, 0, 0);
    ExpectMissingFilesBox(launcher, MissingFilesBoxText(drive.Root() + "\\", {{Needed::Library, ERROR_SUCCESS},
                                                                               {Needed::Scripts, ERROR_SUCCESS},
                                                                               {Needed::Player, ERROR_SUCCESS}}));
    EXPECT_EQ(ReadWholeFile(drive.Folder() + "\\Game.ini"), kRepaired);
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

// The engine's run-time package puts the library into the 32-bit system folder, where the
// game's load finds it: no line for it then. The library put there is taken away again by the
// fixture, also when the test fails.
class LibraryInTheSystemFolder : public MissingFiles {
protected:
    void SetUp() override {
        systemCopy_ = LibraryIn(SystemFolder32());
        ASSERT_FALSE(FileExists(systemCopy_)) << "a library of that name lies in the system folder already";
        ASSERT_TRUE(CopyFileA(EngineStubDll().c_str(), systemCopy_.c_str(), TRUE)) << systemCopy_;
        placed_ = true;
    }
    void TearDown() override {
        // The launcher ends first: a library it kept loaded could not be taken away.
        if (launcher_.process.Handle() != nullptr && launcher_.process.Running()) {
            TerminateProcess(launcher_.process.Handle(), 1);
            launcher_.process.WaitForExit(kPatienceMs);
        }
        if (placed_) {
            EXPECT_TRUE(DeleteFileA(systemCopy_.c_str())) << "left in the system folder: " << systemCopy_;
        }
    }
    std::string systemCopy_;
    bool placed_ = false;
};

TEST_F(LibraryInTheSystemFolder, CountsAsFound) {
    Arrange("system-folder");
    ASSERT_TRUE(RemoveLibrary(folder_));
    Start();
    ExpectSilentRepair();
}

// A repair that cannot write shows its failure box and no other, however much the folder lacks
// (nothing but Game.ini and the launcher here). Each way of refusing the write is planted,
// clicked through and taken away in turn.
struct Refusal {
    const char* name;
    bool (*plant)(const std::string& path, HANDLE& holder);
    bool (*undo)(const std::string& path, HANDLE holder);
    DWORD error;
};

void ExpectOnlyTheFailureBox(const std::string& area, std::initializer_list<Refusal> refusals) {
    const std::string folder = ScratchFolder("missing-files\\" + area);
    const std::string path = folder + "\\Game.ini";
    ASSERT_TRUE(WriteWholeFile(path, kBefore));
    CopyInto(LauncherExe(), folder, "launcher.exe");
    Launcher launcher;
    ASSERT_TRUE(launcher.Start(folder, folder));
    HWND repair = ChildCaptioned(launcher.window, kRepairCaption);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        HANDLE holder = INVALID_HANDLE_VALUE;
        ASSERT_TRUE(refusal.plant(path, holder)) << "the refusal could not be planted";
        PostMessageA(repair, BM_CLICK, 0, 0);
        ExpectFailureBox(launcher, kTexts.repairFailedCaption, kTexts.repairFailedIntro, path, refusal.error);
        EXPECT_TRUE(PostedMessagesHandled(repair)) << "the click was not handled";
        EXPECT_TRUE(MessageBoxesOf(launcher.process.Id()).empty()) << "a second box after the failure box";
        ASSERT_TRUE(refusal.undo(path, holder)) << "the refusal could not be taken away";
        EXPECT_EQ(ReadWholeFile(path), kBefore);
    }
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

bool HoldWithoutSharing(const std::string& path, HANDLE& holder) {
    holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return holder != INVALID_HANDLE_VALUE;
}
bool Release(const std::string&, HANDLE holder) { return CloseHandle(holder) != FALSE; }
bool SetReadOnlyAttribute(const std::string& path, HANDLE&) {
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
}
bool ClearAttributes(const std::string& path, HANDLE) {
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}
bool DenyWriting(const std::string& path, HANDLE&) { return Permissions().Set(path, Access::ReadOnly); }
bool AllowWriting(const std::string& path, HANDLE) { return Permissions().Set(path, Access::Full); }

// As any account, root included: a file held open without sharing, and the read-only attribute,
// which the launcher refuses itself.
TEST(MissingFilesAfterAFailedRepair, OnlyTheFailureBoxShows) {
    ExpectOnlyTheFailureBox("failed",
                            {{"held without sharing", HoldWithoutSharing, Release, ERROR_SHARING_VIOLATION},
                             {"read-only attribute", SetReadOnlyAttribute, ClearAttributes, ERROR_ACCESS_DENIED}});
}

// As an account whose permissions hold (ctest repair_unprivileged): a Game.ini it may only read.
TEST(MissingFilesAfterAFailedRepair, UnprivilegedReadOnlyFileShowsOnlyTheFailureBox) {
    const std::string check = ScratchFolder("missing-files\\unprivileged-check");
    ASSERT_TRUE(Permissions().Set(check, Access::ReadOnly));
    const bool writable = CanCreateIn(check);
    ASSERT_TRUE(Permissions().Set(check, Access::Full));
    ASSERT_FALSE(writable) << "this test needs an account whose permissions hold, not root";
    ExpectOnlyTheFailureBox("unprivileged-failed",
                            {{"read-only file", DenyWriting, AllowWriting, ERROR_ACCESS_DENIED}});
}

}  // namespace
