// Drives the real launcher.exe from this second process: the one header the end-to-end tests
// include, which brings in each part of the test bed.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include "failure_box.h"       // the box of an action that failed, checked whole
#include "file_holder.h"       // a second program that holds files open, as antivirus does
#include "file_permissions.h"  // rights taken from a file or folder (Wine and Windows sides)
#include "files.h"             // programs under test, scratch folders, whole files
#include "focus.h"             // focus and foreground, waited for
#include "game_folder.h"       // a game folder that holds what the game needs, and the box when it lacks some
#include "hex.h"               // bytes as hex
#include "input.h"             // messages, posted keys, real keys and mouse input
#include "launcher.h"          // the launcher's class and captions, a started launcher
#include "launcher_test.h"     // a test with one launcher in a game folder
#include "message_boxes.h"     // message boxes, read and answered
#include "named_objects.h"     // the session's named objects, listed
#include "platform.h"          // Wine or Windows, for the seams
#include "process_memory.h"    // another process's private memory (Wine and Windows sides)
#include "processes.h"         // started programs
#include "repair_watch.h"      // a watch inside a launcher: its refused calls, waits, swaps and lock
#include "stand_in_games.h"    // ending the tests' own Game.exe programs
#include "test_drive.h"        // a drive letter of the test's own
#include "wait_until.h"        // the one bounded wait
#include "window_search.h"     // windows of another process

namespace e2e {
using testbed::kPatienceMs;
using testbed::WaitUntil;
}  // namespace e2e
