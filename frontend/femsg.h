// The front end's questions and notices: a message box of up to three
// lines and two buttons, shown through the toolkit's message box. Tests
// can take the boxes over (see FE_setmessagehook) to read what was said
// and give the answers.
#pragma once

// The chosen button (0 or 1), or -1 when the box was backed out of or
// could not be shown. `preselect` is the button the cursor starts on.
int FE_message(const char* line1, const char* line2 = nullptr, const char* line3 = nullptr,
               const char* button1 = "OK", const char* button2 = nullptr, int preselect = 0);

// The same with a third button (the hook sees the first two; its answer
// may be 2 for the third).
int FE_message3(const char* line1, const char* line2, const char* line3, const char* button1, const char* button2,
                const char* button3, int preselect);

// Tests: a routine that answers in place of the box, given the lines
// (null for unused ones) and the buttons; null puts the box back.
using FeMessageHook = int (*)(const char* const lines[3], const char* const buttons[2], int preselect);
void FE_setmessagehook(FeMessageHook hook);
