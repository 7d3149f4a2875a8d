// What the repair promises beyond the lines it writes: an existing Game.ini replaced whole in
// one step, a file in the form Windows' reader reads, and one lock per file that a holder's end
// or another path to its folder cannot split. (The in-place rewrite cut to a shorter text is a row of
// the unprivileged table in repair_e2e_test.cpp.)
#include <gtest/gtest.h>

#include "driver.h"

#include <psapi.h>

using namespace e2e;

namespace {

const std::string kEngineLines = EngineLines();

// A game folder holds what the game needs (so a repair there says nothing), Game.ini and the launcher.
const std::vector<std::string> kOnlyTheGamesFiles = GameFolderWith({"Game.ini", "launcher.exe"});

// The name of the repair lock that the launcher of the button repair takes for settingsPath,
// learnt from the launcher, not worked out: it repairs a large Game.ini there again and again
// while the session's named objects are searched for a mutex with the lock's prefix, of which
// none stood before the clicks. Empty when none was seen.
std::string RepairLockNameSeen(HWND repair, const std::string& settingsPath) {
    const std::string prefix = kTexts.repairLockPrefix;
    auto locks = [&] {
        std::vector<NamedObject> found;
        for (const NamedObject& object : SessionObjects()) {
            if (object.name.compare(0, prefix.size(), prefix) == 0) found.push_back(object);
        }
        return found;
    };
    if (!locks().empty()) {
        ADD_FAILURE() << "an object with the lock's prefix stands before any repair: " << locks().front().name;
        return "";
    }
    std::string large = "[Game]\r\n" + kEngineLines + "[Save]\r\n";
    while (large.size() < 1024 * 1024) large += "Slot" + std::to_string(large.size()) + "=a saved game\r\n";
    WriteWholeFile(settingsPath, large);
    for (int i = 0; i < 100; ++i) PostMessageA(repair, BM_CLICK, 0, 0);
    std::vector<NamedObject> seen;
    WaitUntil([&] { return !(seen = locks()).empty(); }, kPatienceMs);
    EXPECT_TRUE(PostedMessagesHandled(repair, kPatienceMs)) << "the repairs did not end";
    if (seen.empty()) return "";
    EXPECT_EQ(seen.size(), 1u) << "more than one lock for one Game.ini";
    EXPECT_EQ(seen.front().type, "Mutant") << seen.front().name << " is no mutex";
    return seen.front().name;
}

// Waits until more handles than own are open to the object that handle leads to: a launcher
// has come to the lock this test holds with own handles.
bool OpenedByAnother(HANDLE handle, ULONG own) {
    return WaitUntil([&] { return OpenHandleCount(handle) > own; }, kPatienceMs);
}

class RepairSafety : public LauncherTest {
protected:
    bool NoBox() { return MessageBoxesOf(launcher_.process.Id()).empty(); }
    // Starts a launcher in a game folder of its own under area and learns the name of its
    // repair lock; Game.ini then holds before.
    void StartAndLearnTheLock(const std::string& area, const std::string& before, std::string& name) {
        const std::string folder = ScratchFolder(area);
        ASSERT_TRUE(LayOutGame(folder));
        StartIn(folder);
        name = RepairLockNameSeen(repair_, Path());
        ASSERT_FALSE(name.empty()) << "no repair lock was seen";
        ASSERT_TRUE(WriteWholeFile(Path(), before));
    }
};

// All or nothing: a reader never sees part of the new file, because the new file is a file
// of its own that takes the old one's place. The old file object keeps every old byte (seen
// through a second name of it, a hard link), and the name leads to another file object.
TEST_F(RepairSafety, AnExistingGameIniIsReplacedByANewFileNotRewrittenWhereItIs) {
    const std::string folder = ScratchFolder("repair-safety\\replaced");
    ASSERT_TRUE(LayOutGame(folder));
    const std::string link = ScratchFolder("repair-safety\\replaced-link") + "\\old Game.ini";
    const std::string before = "; keep\r\n[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
    WriteWholeFile(folder + "\\Game.ini", before);
    ASSERT_TRUE(CreateHardLinkA(link.c_str(), (folder + "\\Game.ini").c_str(), nullptr));
    const std::string object = FileObject(folder + "\\Game.ini");
    ASSERT_EQ(FileObject(link), object);
    StartIn(folder);

    ClickRepair();
    EXPECT_EQ(ReadWholeFile(Path()), "; keep\r\n[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n");
    EXPECT_NE(FileObject(Path()), object) << "Game.ini was rewritten in place";
    EXPECT_EQ(ReadWholeFile(link), before) << "the old file object changed";
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
    EXPECT_TRUE(NoBox());
}

// A Game.ini saved as "UTF-8" by an editor: Windows' reader would take its mark for ANSI
// bytes of the first line and miss the section there, so the repair writes UTF-16LE with its
// mark, which both Windows and Wine read as Unicode. Bytes that are not UTF-8 behind that mark
// have no character to keep: the file stays as it was and the box says why.
TEST_F(RepairSafety, AGameIniMarkedUtf8BecomesUtf16LeAndOneThatIsNotUtf8IsReported) {
    const std::string folder = ScratchFolder("repair-safety\\utf8");
    ASSERT_TRUE(LayOutGame(folder));
    StartIn(folder);
    // "[Game]" on the first line, behind the mark; 岚翎 as UTF-8.
    WriteWholeFile(Path(), "\xEF\xBB\xBF[Game]\r\nName=\xE5\xB2\x9A\xE7\xBF\x8E\r\nLibrary=\r\n");
    ClickRepair();
    auto utf16 = [](const std::string& cp936) {
        std::wstring wide(cp936.size(), L'\0');
        wide.resize(MultiByteToWideChar(936, 0, cp936.data(), static_cast<int>(cp936.size()), &wide[0],
                                        static_cast<int>(wide.size())));
        return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    };
    EXPECT_EQ(Hex(ReadWholeFile(Path())), Hex(utf16("[Game]\r\nName=岚翎\r\n" + kEngineLines)));
    EXPECT_TRUE(NoBox());

    // 旧 in code page 936 behind a UTF-8 mark.
    const std::string notUtf8 = "\xEF\xBB\xBF[Game]\r\nTitle=\xBE\xC9\r\nLibrary=\r\n";
    WriteWholeFile(Path(), notUtf8);
    PostMessageA(repair_, BM_CLICK, 0, 0);
    ExpectFailureBox(launcher_, kTexts.repairFailedCaption, kTexts.repairFailedIntro, Path(),
                     ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(ReadWholeFile(Path()), notUtf8);
    EXPECT_EQ(FolderEntries(folder_), kOnlyTheGamesFiles);
}

// A holder of the repair lock: a thread that takes it when told and ends, when told, without
// releasing it.
struct LockHolder {
    HANDLE lock;
    HANDLE taken;
    HANDLE end;
};

DWORD WINAPI HoldUntilEnd(void* parameter) {
    const LockHolder* holder = static_cast<const LockHolder*>(parameter);
    WaitForSingleObject(holder->lock, kPatienceMs);
    SetEvent(holder->taken);
    WaitForSingleObject(holder->end, kPatienceMs);
    return 0;
}

// A holder of the lock that ends without releasing it (a launcher killed mid-repair) leaves
// it abandoned: the next repair takes it over and works, with no box. Before that, a repair
// waits while the lock is held, which shows that the name is the launcher's own.
TEST_F(RepairSafety, ARepairLockWhoseHolderEndedWithoutReleasingItIsTakenOver) {
    const std::string before = "[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
    std::string name;
    ASSERT_NO_FATAL_FAILURE(StartAndLearnTheLock("repair-safety\\abandoned", before, name));
    // Kept open here, so the lock outlives its holder's thread.
    HANDLE lock = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(lock, nullptr);
    LockHolder holder = {lock, CreateEventA(nullptr, TRUE, FALSE, nullptr),
                         CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, HoldUntilEnd, &holder, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(holder.taken, kPatienceMs), WAIT_OBJECT_0);

    // The click reaches the lock this test holds (the barrier), and the repair waits there.
    ASSERT_EQ(OpenHandleCount(lock), 1u);
    PostMessageA(repair_, BM_CLICK, 0, 0);
    EXPECT_TRUE(OpenedByAnother(lock, 1)) << "the repair did not come to the lock";
    EXPECT_EQ(ReadWholeFile(Path()), before) << "the repair did not wait for the lock";
    SetEvent(holder.end);
    EXPECT_EQ(WaitForSingleObject(thread, kPatienceMs), WAIT_OBJECT_0);
    EXPECT_TRUE(PostedMessagesHandled(repair_, kPatienceMs));
    EXPECT_EQ(ReadWholeFile(Path()), "[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n");
    EXPECT_TRUE(NoBox()) << "an abandoned lock was taken for a failure";

    // And a repair that comes later finds the lock free as ever.
    WriteWholeFile(Path(), before);
    ClickRepair();
    EXPECT_EQ(ReadWholeFile(Path()), "[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n");
    EXPECT_TRUE(NoBox());
    CloseHandle(thread);
    CloseHandle(holder.taken);
    CloseHandle(holder.end);
    CloseHandle(lock);
}

// A lock that is never let go (a launcher that hangs mid-repair): the repair waits for it as
// long as it may, then says so, and Game.ini stays as it was. The box is what shows the wait:
// a repair that did not wait for this lock would have written the file and said nothing.
TEST_F(RepairSafety, ARepairLockThatIsNeverLetGoIsWaitedForThenReported) {
    const std::string before = "[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
    std::string name;
    ASSERT_NO_FATAL_FAILURE(StartAndLearnTheLock("repair-safety\\held-for-good", before, name));
    HANDLE lock = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(lock, nullptr);

    PostMessageA(repair_, BM_CLICK, 0, 0);
    ExpectFailureBox(launcher_, kTexts.repairFailedCaption, kTexts.repairFailedIntro, Path(), WAIT_TIMEOUT);
    EXPECT_EQ(ReadWholeFile(Path()), before);
    EXPECT_EQ(FolderEntries(folder_), kOnlyTheGamesFiles);
    ReleaseMutex(lock);
    CloseHandle(lock);
}

// One Game.ini can be reached through other spellings of its folder's path: a drive mapped onto
// the folder, other letter case (the file system finds a folder whatever the case of its name:
// Windows always, Wine when the exact name is missing), its short name. Launchers that reach it
// through any of them must take one lock: while the lock that a launcher took by one spelling
// is held (this test holds it as that launcher would), a launcher started by another waits, and
// each takes a lock of the same name.
TEST_F(RepairSafety, LaunchersReachingOneFolderThroughOtherPathsShareOneLock) {
    TestDrive drive('R', "drive-root");
    ASSERT_TRUE(drive.Ready());
    const std::string folder = ScratchFolder("drive-root\\Game Folder");
    const std::string path = folder + "\\Game.ini";
    CopyInto(LauncherExe(), folder, "launcher.exe");
    ASSERT_TRUE(LayOutGame(folder));
    std::string name;
    {
        Launcher first;
        ASSERT_TRUE(first.Start(folder, folder));
        name = RepairLockNameSeen(ChildCaptioned(first.window, kRepairCaption), path);
        PostKey(first.window, VK_ESCAPE);
        EXPECT_EQ(first.process.WaitForExit(kPatienceMs), 0u);
    }
    ASSERT_FALSE(name.empty()) << "no repair lock was seen";
    char shortPath[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameA(folder.c_str(), shortPath, sizeof shortPath), 0u);
    const std::string before = "[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
    HANDLE lock = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(lock, nullptr);
    const struct {
        std::string spelling;
        bool mayBeLengthened;  // Wine gives a program started by its short path its long one
    } spellings[] = {{drive.Root() + "\\Game Folder", false},
                     {drive.Folder() + "\\gAME fOLDER", false},
                     {shortPath, testbed::RunningUnderWine()}};
    for (const auto& [spelling, mayBeLengthened] : spellings) {
        SCOPED_TRACE(spelling);
        ASSERT_TRUE(FileExists(spelling + "\\launcher.exe")) << "this spelling does not lead to the folder here";
        WriteWholeFile(path, before);
        Launcher other;
        ASSERT_TRUE(other.Start(spelling, spelling));
        char module[MAX_PATH * 2] = {};
        GetModuleFileNameExA(other.process.Handle(), nullptr, module, sizeof module);
        if (mayBeLengthened && std::string(module) == folder + "\\launcher.exe") {
            // One spelling for both: nothing to tell apart.
        } else {
            ASSERT_EQ(std::string(module), spelling + "\\launcher.exe") << "the launcher knows its folder otherwise";
            // The click reaches the lock this test holds (the barrier), and the repair waits there.
            HWND otherRepair = ChildCaptioned(other.window, kRepairCaption);
            ASSERT_EQ(OpenHandleCount(lock), 1u);
            PostMessageA(otherRepair, BM_CLICK, 0, 0);
            EXPECT_TRUE(OpenedByAnother(lock, 1)) << "the launchers take two locks for one file";
            EXPECT_EQ(ReadWholeFile(path), before) << "two launchers repaired one file at once";
            ReleaseMutex(lock);
            EXPECT_TRUE(PostedMessagesHandled(otherRepair, kPatienceMs));
            EXPECT_EQ(ReadWholeFile(path), "[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n");
            EXPECT_TRUE(MessageBoxesOf(other.process.Id()).empty());
            EXPECT_EQ(WaitForSingleObject(lock, kPatienceMs), static_cast<DWORD>(WAIT_OBJECT_0));
        }
        PostKey(other.window, VK_ESCAPE);
        EXPECT_EQ(other.process.WaitForExit(kPatienceMs), 0u);
    }
    ReleaseMutex(lock);
    CloseHandle(lock);

    // The same without a clock: once no handle keeps the first lock's name alive, the launcher
    // of each spelling is seen to take a lock of that very name.
    for (const auto& [spelling, mayBeLengthened] : spellings) {
        SCOPED_TRACE(spelling);
        Launcher other;
        ASSERT_TRUE(other.Start(spelling, spelling));
        EXPECT_EQ(RepairLockNameSeen(ChildCaptioned(other.window, kRepairCaption), path), name);
        PostKey(other.window, VK_ESCAPE);
        EXPECT_EQ(other.process.WaitForExit(kPatienceMs), 0u);
    }
}

}  // namespace
