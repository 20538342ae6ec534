/*
 * Fills a message box with three lines and up to three buttons and returns the result of
 * MSGBOX_show, unless an installed hook answers instead.
 */
#include "frontend/femsg.h"

#include "ui/msgbox.h"

namespace {
FeMessageHook hook = nullptr;
}  // namespace

int FE_message(const char* line1, const char* line2, const char* line3, const char* button1, const char* button2,
               int preselect) {
  return FE_message3(line1, line2, line3, button1, button2, nullptr, preselect);
}

int FE_message3(const char* line1, const char* line2, const char* line3, const char* button1, const char* button2,
                const char* button3, int preselect) {
  const char* const lines[3] = {line1, line2, line3};
  const char* const buttons[2] = {button1, button2};
  if (hook) return hook(lines, buttons, preselect);
  MessageBox box;
  MSGBOX_clear(&box);
  for (int i = 0; i < 3; i++) box.lines[i] = lines[i];
  box.buttons[0] = button1;
  box.buttons[1] = button2;
  box.buttons[2] = button3;
  // The mask keeps stray bits in preselect from switching on other box options; a hook gets the
  // value unmasked.
  box.options = static_cast<std::uint8_t>(preselect & MSGBOX_DEFAULT);
  return MSGBOX_show(&box);
}

// The hook stays in force for every later message until replaced; null brings back the real box.
void FE_setmessagehook(FeMessageHook h) { hook = h; }
