// The run log: the steps of start-up and shutdown in the order they ran,
// as the game thread and the stand-ins of later subsystems note them, and
// (with a log file) every diagnostic. Tests read the steps back; --log FILE
// writes them out as "step NAME" lines.
#pragma once

#include <string>
#include <vector>

// Notes one step. Cheap when nobody records.
void SHELL_step(const char* name);

// Tests: a routine called with every step (on the thread that notes it,
// after the step is kept); null removes it.
void SHELL_setstephook(void (*hook)(const char* name));

// Keeps steps in memory (tests); clearing also forgets what was kept.
void SHELL_recordsteps(bool on);
std::vector<std::string> SHELL_steps();
void SHELL_clearsteps();

// Opens the log file (created anew); diagnostics go there too from now on.
// False when it cannot be created.
bool SHELL_openlog(const std::string& path);
void SHELL_closelog();
// Writes a line of its own to the log file (a newline is added when missing).
void SHELL_logline(const std::string& text);
