// The repair on a busy Windows: other programs that hold Game.ini or the new file beside it for a
// moment (antivirus, indexers, backup clients), waited out; a hold that outlasts the repair's
// waiting, reported with its error and nothing changed; the system's replace, which keeps what is
// the file's own, and every way it can fail part-way; and the lock of a folder that gives no
// identity. A second program holds the files (tests/holder); a watch inside the launcher
// (tests/watch) stops it right after a refused call, so each hold is let go while the launcher
// has met it and not yet tried again, and no verdict hangs on how fast either program runs.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

const std::string kEngineLines = EngineLines();
const std::string kBefore = "; keep\r\n[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
const std::string kRepaired = "; keep\r\n[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n";
// A game folder holds what the game needs, Game.ini and the launcher, and nothing the repair left.
const std::vector<std::string> kOnlyTheGamesFiles = GameFolderWith({"Game.ini", "launcher.exe"});

// Which file stands at path, when it was last written, and its bytes: all stay while nothing
// rewrites the file or puts another in its place.
std::string StateOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "nothing";
    return FileObject(path) + "@" + std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" +
           std::to_string(data.ftLastWriteTime.dwLowDateTime) + " " + Hex(ReadWholeFile(path));
}

// One game folder with a launcher that has the watch inside, and the holder beside it.
class HeldRepair : public ::testing::Test {
protected:
    void Prepare(const std::string& name) {
        folder_ = ScratchFolder("repair-holds\\" + name);
        path_ = folder_ + "\\Game.ini";
        ASSERT_TRUE(LayOutGame(folder_));
        ASSERT_TRUE(WriteWholeFile(path_, kBefore));
        CopyInto(LauncherExe(), folder_, "launcher.exe");
        ASSERT_TRUE(launcher_.Start(folder_, folder_));
        repair_ = ChildCaptioned(launcher_.window, kRepairCaption);
        ASSERT_NE(repair_, nullptr);
        ASSERT_TRUE(watch_.Attach(launcher_.process)) << "the watch did not get into the launcher";
        ASSERT_TRUE(holder_.Start(folder_));
    }
    void TearDown() override {
        if (launcher_.window != nullptr) PostKey(launcher_.window, VK_ESCAPE);
    }
    // The name of the launcher's new file, and its path.
    std::string NewName() const { return "Game.ini." + std::to_string(launcher_.process.Id()) + ".new"; }
    std::string NewFile() const { return folder_ + "\\" + NewName(); }
    // The holder's command, with NEW standing for the name of the launcher's new file.
    bool Tell(std::string command) {
        const size_t at = command.find("NEW");
        if (at != std::string::npos) command.replace(at, 3, NewName());
        return holder_.Tell(command);
    }
    // A click that the launcher has handled once a marker posted after it is handled.
    void Click() { PostMessageA(repair_, BM_CLICK, 0, 0); }
    bool ClickHandled() { return PostedMessagesHandled(repair_); }
    bool NoBox() { return MessageBoxesOf(launcher_.process.Id()).empty(); }

    std::string folder_, path_;
    Launcher launcher_;
    HWND repair_ = nullptr;
    RepairWatch watch_;
    FileHolder holder_;
};

// What the holder does each time the launcher meets a hold: the launcher stops right after the
// call that the system refused with refusal, the holder carries out its commands, and only then
// does the launcher go on.
struct Handover {
    DWORD refusal;
    std::vector<std::string> commands;
};

// A hold planted before the click and handed over while the launcher waits, until the holder has
// let go of everything.
struct BriefHold {
    const char* name;
    const char* hold;  // the holder's command before the click, if any
    std::vector<Handover> handovers;
    LONG swaps;                // new files put in Game.ini's place: 0 for a rewrite where it is
    LONG lockedReads = 0;      // reads the watch refuses as reads of locked bytes
    DWORD replaceOutcome = 0;  // the system's replace, or the watch's answer in its place
    bool leftOver = false;     // a new file of the launcher's name stands there already
};

void PrintTo(const BriefHold& c, std::ostream* out) { *out << c.name; }

class BriefHolds : public HeldRepair, public ::testing::WithParamInterface<BriefHold> {
protected:
    // Plants the row's hold, clicks, hands over at each stop, and checks that the repair wrote the
    // file once, showed nothing and left nothing beside it.
    void RepairThroughTheHolds(const BriefHold& c) {
        if (c.leftOver) {
            ASSERT_TRUE(WriteWholeFile(NewFile(), "left over"));
        }
        if (c.hold != nullptr) {
            ASSERT_TRUE(Tell(c.hold));
        }
        watch_.Seen().lockedReads = c.lockedReads;
        watch_.Seen().replaceOutcome = c.replaceOutcome;
        watch_.StopAtNextRefusal(c.handovers.front().refusal);
        Click();
        for (size_t i = 0; i < c.handovers.size(); ++i) {
            ASSERT_TRUE(watch_.WaitUntilStopped()) << "the launcher never met hold " << i;
            for (const std::string& command : c.handovers[i].commands) ASSERT_TRUE(Tell(command)) << command;
            if (i + 1 < c.handovers.size()) watch_.StopAtNextRefusal(c.handovers[i + 1].refusal);
            watch_.Resume();
        }
        ASSERT_TRUE(ClickHandled());
        EXPECT_TRUE(NoBox()) << "a hold that was let go was reported";
        EXPECT_EQ(Hex(ReadWholeFile(path_)), Hex(kRepaired));
        EXPECT_EQ(watch_.Seen().swaps, c.swaps) << "Game.ini was not written exactly once";
        EXPECT_EQ(FolderEntries(folder_), kOnlyTheGamesFiles) << "the repair left something behind";
    }
};

TEST_P(BriefHolds, AreWaitedOutAndTheFileIsWrittenOnce) {
    Prepare(std::string("brief\\") + GetParam().name);
    if (HasFatalFailure()) return;
    RepairThroughTheHolds(GetParam());
}

// Each step a hold can refuse: reading Game.ini (a holder who writes it), asking to write it (a
// reader who lets nobody write), reading bytes another program has locked (a read the watch
// refuses once, as Windows refuses it), writing the new file over one of its name that another
// program holds, the swap over a held Game.ini (a reader who lets nobody delete it), by the
// system's replace and by the rename where the volume cannot replace (which the system refuses
// with 5, as for a protected file), and the swap of a held new file.
INSTANTIATE_TEST_SUITE_P(
    Steps, BriefHolds,
    ::testing::Values(
        BriefHold{"ReadingGameIni", "hold Game.ini rw r", {{ERROR_SHARING_VIOLATION, {"letgo Game.ini"}}}, 1},
        BriefHold{"AskingToWriteGameIni", "hold Game.ini r r", {{ERROR_SHARING_VIOLATION, {"letgo Game.ini"}}}, 1},
        BriefHold{"LockedBytes", nullptr, {{ERROR_LOCK_VIOLATION, {}}}, 1, 1},
        BriefHold{"WritingTheNewFile", "hold NEW r r", {{ERROR_SHARING_VIOLATION, {"letgo NEW"}}}, 1, 0, 0, true},
        BriefHold{"SwappingOverGameIni", "hold Game.ini r rw", {{ERROR_SHARING_VIOLATION, {"letgo Game.ini"}}}, 1},
        BriefHold{"RenamingOverGameIni",
                  "hold Game.ini r rw",
                  {{ERROR_SHARING_VIOLATION, {"letgo Game.ini"}}},
                  1,
                  0,
                  ERROR_INVALID_FUNCTION},
        BriefHold{
            "SwappingTheNewFile",
            "hold Game.ini r rw",
            {{ERROR_SHARING_VIOLATION, {"hold NEW r r", "letgo Game.ini"}}, {ERROR_SHARING_VIOLATION, {"letgo NEW"}}},
            1}),
    [](const ::testing::TestParamInfo<BriefHold>& info) { return std::string(info.param.name); });

// Where the account may not make files in the folder, the file is rewritten where it is; a hold
// refuses that open too, and is waited out as well.
class BriefHoldsUnprivileged : public BriefHolds {};

TEST_P(BriefHoldsUnprivileged, AreWaitedOutInAFolderThatCannotBeWritten) {
    Prepare(std::string("brief-unprivileged\\") + GetParam().name);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Permissions().Set(folder_, Access::ReadOnly));
    ASSERT_FALSE(CanCreateIn(folder_)) << "these tests need an account whose permissions hold, not root";
    RepairThroughTheHolds(GetParam());
    EXPECT_TRUE(Permissions().Set(folder_, Access::Full));
}

INSTANTIATE_TEST_SUITE_P(
    Account, BriefHoldsUnprivileged,
    ::testing::Values(BriefHold{
        "RewritingInPlace", "hold Game.ini r rw", {{ERROR_SHARING_VIOLATION, {"letgo Game.ini"}}}, 0}),
    [](const ::testing::TestParamInfo<BriefHold>& info) { return std::string(info.param.name); });

// A hold that lasts until the launcher has given up: its own waiting ends it, not a clock here.
struct LongHold {
    const char* name;
    const char* hold;  // the holder's command before the click, if any
    std::vector<Handover> handovers;
    std::vector<std::string> release;  // what the holder lets go of once the box is up
    DWORD error;                       // the holder's error, which the box gives
    LONG lockedReads = 0;              // reads the watch refuses as reads of locked bytes
};

void PrintTo(const LongHold& c, std::ostream* out) { *out << c.name; }

class LongHolds : public HeldRepair, public ::testing::WithParamInterface<LongHold> {};

TEST_P(LongHolds, AreReportedWithTheHoldersErrorAndChangeNothing) {
    const LongHold& c = GetParam();
    Prepare(std::string("long\\") + c.name);
    if (HasFatalFailure()) return;
    const std::string before = StateOf(path_);
    const std::vector<std::string> entries = FolderEntries(folder_);
    if (c.hold != nullptr) {
        ASSERT_TRUE(Tell(c.hold));
    }
    watch_.Seen().lockedReads = c.lockedReads;
    if (!c.handovers.empty()) watch_.StopAtNextRefusal(c.handovers.front().refusal);
    Click();
    for (const Handover& handover : c.handovers) {
        ASSERT_TRUE(watch_.WaitUntilStopped()) << "the launcher never met the hold";
        for (const std::string& command : handover.commands) ASSERT_TRUE(Tell(command)) << command;
        watch_.Resume();
    }
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box)) << "the repair never gave up";
    EXPECT_GT(watch_.Seen().refusals, 1) << "the launcher did not try again";
    EXPECT_GT(watch_.Seen().waits, 0) << "the launcher did not wait";
    for (const std::string& command : c.release) ASSERT_TRUE(Tell(command)) << command;
    ExpectFailureBox(launcher_, kTexts.repairFailedCaption, kTexts.repairFailedIntro, path_, c.error);
    ASSERT_TRUE(ClickHandled());
    EXPECT_EQ(StateOf(path_), before) << "Game.ini changed";
    EXPECT_EQ(watch_.Seen().swaps, 0);
    EXPECT_EQ(FolderEntries(folder_), entries) << "the repair left something behind";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LongHolds,
    ::testing::Values(
        LongHold{"AskingToWriteGameIni", "hold Game.ini r r", {}, {"letgo Game.ini"}, ERROR_SHARING_VIOLATION},
        LongHold{"LockedBytes", nullptr, {}, {}, ERROR_LOCK_VIOLATION, 1000},
        LongHold{"SwappingOverGameIni", "hold Game.ini r rw", {}, {"letgo Game.ini"}, ERROR_SHARING_VIOLATION},
        // The new file, held past the repair's waiting, cannot be removed then: it goes once the
        // box has been read.
        LongHold{"SwappingTheNewFile",
                 "hold Game.ini r rw",
                 {{ERROR_SHARING_VIOLATION, {"hold NEW r r"}}},
                 {"letgo NEW", "letgo Game.ini"},
                 ERROR_SHARING_VIOLATION}),
    [](const ::testing::TestParamInfo<LongHold>& info) { return std::string(info.param.name); });

// A holder that lets everyone read, write and delete, as an indexer does, refuses nothing: the
// repair neither meets nor waits out a hold.
TEST_F(HeldRepair, AHolderThatSharesEverythingNeverStopsTheRepair) {
    Prepare("shares-everything");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Tell("hold Game.ini r rwd"));
    Click();
    ASSERT_TRUE(ClickHandled());
    EXPECT_TRUE(NoBox());
    EXPECT_EQ(Hex(ReadWholeFile(path_)), Hex(kRepaired));
    EXPECT_EQ(watch_.Seen().swaps, 1);
    EXPECT_EQ(watch_.Seen().refusals, 0);
    EXPECT_EQ(watch_.Seen().waits, 0);
    // The old file it holds is removed as soon as it lets go, as the system removes a file that
    // is still open.
    ASSERT_TRUE(Tell("letgo Game.ini"));
    EXPECT_EQ(FolderEntries(folder_), kOnlyTheGamesFiles);
}

// While the launcher waits out a hold its window is repainted, and a second click (sent straight
// to the button, as automation tools send it) starts no second repair: between two refusals the
// launcher did nothing but wait.
TEST_F(HeldRepair, WhileItWaitsTheWindowRepaintsAndNoSecondRepairStarts) {
    Prepare("while-it-waits");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Tell("hold Game.ini r r"));
    watch_.StopAtNextRefusal(ERROR_SHARING_VIOLATION);
    Click();
    ASSERT_TRUE(watch_.WaitUntilStopped());
    ASSERT_TRUE(InvalidateRect(launcher_.window, nullptr, FALSE));
    ASSERT_TRUE(GetUpdateRect(launcher_.window, nullptr, FALSE));
    ASSERT_TRUE(SendNotifyMessageA(repair_, BM_CLICK, 0, 0));
    watch_.StopAtNextRefusal(ERROR_SHARING_VIOLATION);
    watch_.Resume();
    ASSERT_TRUE(watch_.WaitUntilStopped()) << "the launcher did not try again";
    EXPECT_FALSE(GetUpdateRect(launcher_.window, nullptr, FALSE)) << "the window was not repainted while it waited";
    ASSERT_TRUE(Tell("letgo Game.ini"));
    watch_.Resume();
    ASSERT_TRUE(ClickHandled());
    EXPECT_TRUE(NoBox());
    EXPECT_EQ(Hex(ReadWholeFile(path_)), Hex(kRepaired));
    EXPECT_EQ(watch_.Seen().swaps, 1) << "a second repair ran inside the first";
}

// The file keeps what is its own: its attributes (which Wine can show; its own replace would drop
// the hidden one) and, on Windows, a permission entry of its own.
TEST_F(HeldRepair, TheFileKeepsItsAttributesAndItsOwnPermissions) {
    Prepare("keeps-its-own");
    if (HasFatalFailure()) return;
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_TRUE(SetFileAttributesA(path_.c_str(), kKept));
    const DWORD attributes = GetFileAttributesA(path_.c_str()) & kKept;
    ASSERT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    const bool ownEntry = Permissions().GiveOwnEntry(path_);
    if (ownEntry) {
        ASSERT_TRUE(Permissions().HasOwnEntry(path_));
    }
    Click();
    ASSERT_TRUE(ClickHandled());
    EXPECT_TRUE(NoBox());
    EXPECT_EQ(Hex(ReadWholeFile(path_)), Hex(kRepaired));
    EXPECT_EQ(watch_.Seen().swaps, 1);
    EXPECT_EQ(GetFileAttributesA(path_.c_str()) & kKept, attributes);
    if (ownEntry) {
        EXPECT_TRUE(Permissions().HasOwnEntry(path_)) << "the file lost its own permission entry";
    }
    EXPECT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// Every way the system documents for a replace to fail part-way, given in its place by the watch
// (Wine's replace cannot be made to fail there): Game.ini ends with the old bytes or the new ones,
// never missing, never under another name, nothing beside it.
struct ReplaceOutcome {
    const char* name;
    DWORD outcome;
    DWORD error;          // the box's error; ERROR_SUCCESS: repaired without a box
    bool sameFileObject;  // Game.ini is the old file (as it was, or rewritten where it is)
};

void PrintTo(const ReplaceOutcome& c, std::ostream* out) { *out << c.name; }

class PartialReplace : public HeldRepair, public ::testing::WithParamInterface<ReplaceOutcome> {};

TEST_P(PartialReplace, LeavesGameIniOldOrNewAndNothingBeside) {
    const ReplaceOutcome& c = GetParam();
    Prepare(std::string("replace\\") + c.name);
    if (HasFatalFailure()) return;
    const std::string before = StateOf(path_);
    const std::string object = FileObject(path_);
    watch_.Seen().replaceOutcome = c.outcome;
    Click();
    if (c.error != ERROR_SUCCESS) {
        ExpectFailureBox(launcher_, kTexts.repairFailedCaption, kTexts.repairFailedIntro, path_, c.error);
        ASSERT_TRUE(ClickHandled());
        EXPECT_EQ(StateOf(path_), before) << "Game.ini is not as it was";
    } else {
        ASSERT_TRUE(ClickHandled());
        EXPECT_TRUE(NoBox());
        EXPECT_EQ(Hex(ReadWholeFile(path_)), Hex(kRepaired));
    }
    EXPECT_EQ(FileObject(path_) == object, c.sameFileObject) << "at " << object;
    EXPECT_EQ(FolderEntries(folder_), kOnlyTheGamesFiles) << "the repair left something behind";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PartialReplace,
    ::testing::Values(
        // Both files as they were, the old one not to be moved: it is rewritten where it is.
        ReplaceOutcome{"OldFileNotRemoved", ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_SUCCESS, true},
        // The old file gone aside, the new one not moved in: the old one goes back.
        ReplaceOutcome{"NewFileNotMoved", ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_MOVE_REPLACEMENT, true},
        ReplaceOutcome{"OldFileUnderTheBackupName", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true},
        // A volume that cannot replace: the new file is renamed over the old one.
        ReplaceOutcome{"VolumeCannotReplace", ERROR_INVALID_FUNCTION, ERROR_SUCCESS, false}),
    [](const ::testing::TestParamInfo<ReplaceOutcome>& info) { return std::string(info.param.name); });

// A folder whose identity cannot be had, or is all zeros, is locked by its full long path: the
// repair goes on, and launchers that reach the folder by one spelling (any letter case) still
// exclude each other.
class LockWithoutIdentity : public ::testing::TestWithParam<watch::Identity> {};

TEST_P(LockWithoutIdentity, StillRepairsAndKeepsLaunchersApart) {
    const std::string folder =
        ScratchFolder(std::string("repair-holds\\lock-") + (GetParam() == watch::kIdentityRefused ? "a" : "b"));
    const std::string path = folder + "\\Game.ini";
    ASSERT_TRUE(LayOutGame(folder));
    CopyInto(LauncherExe(), folder, "launcher.exe");
    // Each launcher of a spelling, with the watch inside and the folder's identity taken away, or not.
    auto repairBy = [&](const std::string& spelling, bool identity, Launcher& launcher, RepairWatch& watch) {
        ASSERT_TRUE(WriteWholeFile(path, kBefore));
        ASSERT_TRUE(launcher.Start(spelling, spelling));
        ASSERT_TRUE(watch.Attach(launcher.process));
        watch.Seen().identity = identity ? watch::kIdentityAsTheSystemGives : GetParam();
    };
    std::string byIdentity;
    {
        Launcher launcher;
        RepairWatch watch;
        repairBy(folder, true, launcher, watch);
        if (HasFatalFailure()) return;
        HWND repair = ChildCaptioned(launcher.window, kRepairCaption);
        PostMessageA(repair, BM_CLICK, 0, 0);
        ASSERT_TRUE(PostedMessagesHandled(repair));
        byIdentity = watch.Seen().lockName;
        PostKey(launcher.window, VK_ESCAPE);
        EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
    }
    std::string name;
    {
        Launcher launcher;
        RepairWatch watch;
        repairBy(folder, false, launcher, watch);
        if (HasFatalFailure()) return;
        HWND repair = ChildCaptioned(launcher.window, kRepairCaption);
        PostMessageA(repair, BM_CLICK, 0, 0);
        ASSERT_TRUE(PostedMessagesHandled(repair));
        EXPECT_TRUE(MessageBoxesOf(launcher.process.Id()).empty()) << "the lock refused the repair";
        EXPECT_EQ(ReadWholeFile(path), kRepaired);
        name = watch.Seen().lockName;
        PostKey(launcher.window, VK_ESCAPE);
        EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
    }
    ASSERT_EQ(name.compare(0, sizeof kTexts.repairLockPrefix - 1, kTexts.repairLockPrefix), 0) << name;
    EXPECT_NE(name, byIdentity) << "the folder's identity named the lock all the same";

    // While the lock of that name is held (as the first launcher held it), the launcher of each
    // spelling waits for it before it reads or writes a byte, then repairs.
    std::string otherCase = folder;
    CharUpperBuffA(&otherCase[0], static_cast<DWORD>(otherCase.size()));
    for (const std::string& spelling : {folder, otherCase}) {
        SCOPED_TRACE(spelling);
        Launcher launcher;
        RepairWatch watch;
        repairBy(spelling, false, launcher, watch);
        if (HasFatalFailure()) return;
        HANDLE lock = CreateMutexA(nullptr, TRUE, name.c_str());
        ASSERT_NE(lock, nullptr);
        HWND repair = ChildCaptioned(launcher.window, kRepairCaption);
        PostMessageA(repair, BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return watch.Seen().lockWaits == 1; }, kPatienceMs)) << "it never waited for a lock";
        EXPECT_EQ(std::string(watch.Seen().lockName), name);
        EXPECT_EQ(watch.Seen().lockWaitsEnded, 0) << "it did not wait for the held lock";
        EXPECT_EQ(ReadWholeFile(path), kBefore) << "two launchers would repair one file at once";
        ReleaseMutex(lock);
        CloseHandle(lock);
        ASSERT_TRUE(PostedMessagesHandled(repair));
        EXPECT_EQ(ReadWholeFile(path), kRepaired);
        EXPECT_TRUE(MessageBoxesOf(launcher.process.Id()).empty());
        PostKey(launcher.window, VK_ESCAPE);
        EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, LockWithoutIdentity,
                         ::testing::Values(watch::kIdentityRefused, watch::kIdentityAllZeros),
                         [](const ::testing::TestParamInfo<watch::Identity>& info) {
                             return std::string(info.param == watch::kIdentityRefused ? "IdentityRefused"
                                                                                      : "IdentityAllZeros");
                         });

}  // namespace
