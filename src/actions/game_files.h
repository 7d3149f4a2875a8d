// What the game needs beside Game.ini to open, looked for as the game's player looks for it,
// and the box that names what lacks after a repair.
#pragma once

// How one file the game needs was found: there, or missing with the system's reason for it
// (ERROR_SUCCESS when the file is simply not there, or a folder stands in its place).
struct NeededFile {
    bool present;
    unsigned long error;
};

// The files the game needs, in the order the box names them.
struct GameFiles {
    NeededFile library;  // the engine library Game.ini names, where the system's library search finds it
    NeededFile scripts;  // Data\Scripts.rxdata, or the archive Game.rgssad that holds the scripts
    NeededFile player;   // Game.exe
};

// The text of the box for the missing files: that Game.ini is right, one line for each missing
// file with where it was looked for (folder, the game's folder as the player reads it) and the
// system's reason where there is one, then what to do. A new text value; null when none lacks.
char* DescribeMissingFiles(const GameFiles& files, const char* folder);

// Looks for the files the game needs in folder, which is the launcher's own folder and its
// current directory, as they are the game's.
GameFiles FindGameFiles(const char* folder);

// When the game in the run directory still lacks a file it needs, one box over the launcher
// says which, where it was looked for and what to do; nothing when none lacks.
void ReportMissingGameFiles();
