/*
 * Words a save trouble and shows it. The two text builders only return a sentence, with no side
 * effect; nothing reaches the log or the user until that text goes to SAVE_notice.
 */
#include "core/save/savenotice.h"

#include "core/debug.h"
#include "platform/msgbox.h"

void SAVE_notice(const std::string& text) {
  // Through "%s", so a percent sign in a file name is not read as a format.
  errorf("%s\n", text.c_str());
  plat::MsgBox b;
  b.title = "Tolvar Football";
  b.text = text;
  b.error = true;
  plat::message_box(b);
}

std::string SAVE_failuretext(const std::string& what, const std::string& file, const std::string& reason,
                             bool oldkept) {
  return what + " COULD NOT BE SAVED TO " + file + ": " + (reason.empty() ? "IT COULD NOT BE WRITTEN" : reason) + ". " +
         (oldkept ? "THE OLD FILE IS KEPT." : "NO FILE WAS WRITTEN.");
}

std::string SAVE_damagedtext(const std::string& what, const std::string& file, const std::string& folder,
                             const std::string& aside, const std::string& reason, const std::string& instead) {
  // Folder and file are joined with nothing between, so folder must end in its separator.
  std::string text = what + " " + folder + file + " IS DAMAGED; " + instead + ". ";
  if (!aside.empty())
    text += "IT WAS KEPT AS " + folder + aside + ".";
  else
    text += "IT COULD NOT BE PUT ASIDE: " + reason + ".";
  return text;
}
