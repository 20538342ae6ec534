// The updater: writes the files it carries over those of an installed game,
// found through the launcher location the installation left in the
// registry, showing a small window with a progress bar meanwhile.
//
// Choices of this program:
// - every new file is written beside its target under a temporary name and
//   put on the medium; only when all are written are they renamed over the
//   targets, and any failure leaves every old file as it was (no success
//   box then);
// - the install folder value is refused when it is longer than 255 bytes
//   or names nothing that exists; a value naming a file (the launcher
//   program) means the folder holding it; one trailing separator is
//   removed;
// - target names are plain names: nothing is written outside the install
//   folder, nothing is run and no shell is used;
// - a failed update ends the program with status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// One file the updater carries.
struct UpdaterFile {
  const char* target;          // a plain file name inside the install folder
  const std::uint8_t* bytes;   // null: the data is missing
  std::size_t size;
  bool executable;             // a program (written with execute permission)
};

// The progress bar: range low..high, advanced by step.
struct UpdaterBar {
  int low = 0, high = 10, step = 1;
  int pos = 0;
  int steps = 0;  // times it was stepped since the program started
  // Shows the bar after each change (may be null).
  void (*shown)(const UpdaterBar& bar) = nullptr;
};

inline constexpr const char* UPD_KEY = "SOFTWARE\\VELMARO\\TOLVAR ZGR (TM) 99";
inline constexpr const char* UPD_VALUE = "LAUNCHER_LOC";
inline constexpr std::size_t UPD_FOLDERMAX = 255;
inline constexpr int UPD_WIDTH = 300, UPD_HEIGHT = 125;

// The files to write, in order: the program's main hands over the table of
// the files built into it; tests hand over tables of their own.
std::span<const UpdaterFile> UPD_files();
void UPD_setfiles(std::span<const UpdaterFile> files);

// The install folder; false when the value is missing, too long or names
// nothing.
bool UPD_readinstallfolder(std::string* folder);
void UPD_stepprogress(UpdaterBar& bar);
void UPD_resetprogress(UpdaterBar& bar);
// Writes every file; 1 when all replaced their targets (the success box
// shown), 0 after an error box.
int UPD_update(UpdaterBar& bar);
// The program: options, window, update. Exit status.
int UPD_main(int argc, char** argv);
