// Save-file troubles the user must know about: a save that could not be
// written, a damaged save put aside. The diagnostics go only to a log, so
// these also reach the user: in the game's window a message box, headless
// a line on standard error (the platform's message box writes it there).
//
// Every save-file kind says its troubles through here, with the file, the
// reason and what became of the old file, so that nothing the user had is
// lost or replaced unseen.
#pragma once

#include <string>

// Shows text to the user (and logs it).
void SAVE_notice(const std::string& text);
// The words for a save that failed: what was saved ("THE SETTINGS"), the
// file in the user's terms ("save/TOLV99 SETTINGS"), the reason, and
// whether an old file of that name is kept (else nothing was written).
std::string SAVE_failuretext(const std::string& what, const std::string& file, const std::string& reason,
                             bool oldkept);
// The words for a damaged file found at start and put aside: what it held,
// its file, and its new name (empty when it could not be renamed; reason
// then says why).
std::string SAVE_damagedtext(const std::string& what, const std::string& file, const std::string& folder,
                             const std::string& aside, const std::string& reason, const std::string& instead);
