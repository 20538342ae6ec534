/*
 * Copies a table of in-memory files over an installed game and draws the progress into a small
 * window. UPD_main picks a window backend, creates the window and runs UPD_update, which finds the
 * folder through the registry and passes each table entry to updextract. One replacement object
 * collects the files, and its commit comes only after the last of them has been written. The table
 * has to be set with UPD_setfiles before UPD_main runs. A single UpdaterBar goes through the whole
 * run, and its callback decides how a change is shown.
 */
#include "updater/updater.h"

#include <cstdio>
#include <vector>

#include "platform/hostfiles.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/present.h"
#include "platform/registry.h"
#include "platform/window.h"

namespace {

// Only a view: the caller's table and the bytes it points to must stay alive until the update is
// over.
std::span<const UpdaterFile> updfiles;

void updbox(const char* text, const char* caption, bool error) {
  plat::MsgBox box;
  box.title = caption;
  box.text = text;
  box.buttons = plat::MsgButtons::Ok;
  box.error = error;
  plat::message_box(box);
}

void updshow(UpdaterBar& bar) {
  if (bar.shown) bar.shown(bar);
}

// Writes one file into the replacement, stepping the bar as the words go:
// the bar steps whenever the word count passes a tenth of the file's words.
bool updextract(const UpdaterFile& f, const std::string& path, plat::HostReplacement& work, UpdaterBar& bar) {
  // A null pointer is accepted for an empty file, since neither write below is then reached.
  if (!f.bytes && f.size) {
    updbox("Error extracting data!", "Error", true);
    return false;
  }
  if (!work.begin(path, f.executable)) {
    std::fprintf(stderr, "updater: %s\n", work.why().c_str());
    updbox("Error opening target file!", "Error", true);
    return false;
  }
  const std::size_t words = f.size / 4;
  // With 100 words the step is 10, so the bar moves at words 11, 21 and so on up to 91, nine times
  // in all. Below 10 words the step is 0 and every word after the first moves it.
  const std::size_t step = words / 10;
  std::size_t threshold = step;
  constexpr std::size_t kBlockWords = 16384;
  // Each block is written before its steps are shown. 40000 words go out as 16384, 16384 and 7232.
  for (std::size_t i = 0; i < words; i += kBlockWords) {
    const std::size_t end = std::min(words, i + kBlockWords);
    if (!work.write(f.bytes + i * 4, (end - i) * 4)) {
      std::fprintf(stderr, "updater: %s\n", work.why().c_str());
      updbox("Error opening target file!", "Error", true);
      return false;
    }
    for (std::size_t w = i; w < end; w++)
      if (w > threshold) {
        UPD_stepprogress(bar);
        threshold += step;
      }
  }
  // The one to three bytes left after the last whole word go out here: a 10-byte file has two
  // words and a tail of 2 bytes from offset 8.
  if ((f.size % 4 && !work.write(f.bytes + words * 4, f.size % 4)) || !work.end()) {
    std::fprintf(stderr, "updater: %s\n", work.why().c_str());
    updbox("Error opening target file!", "Error", true);
    return false;
  }
  UPD_resetprogress(bar);
  return true;
}

}  // namespace

std::span<const UpdaterFile> UPD_files() { return updfiles; }

void UPD_setfiles(std::span<const UpdaterFile> files) { updfiles = files; }

bool UPD_readinstallfolder(std::string* folder) {
  std::string v;
  if (!plat::registry_read(UPD_KEY, UPD_VALUE, &v)) return false;
  // The length is checked before the trailing separator is cut, so that separator counts towards
  // the limit.
  if (v.size() > UPD_FOLDERMAX) {
    std::fprintf(stderr, "updater: the install location is longer than %zu bytes\n", UPD_FOLDERMAX);
    return false;
  }
  if (!v.empty() && (v.back() == '/' || v.back() == '\\')) v.pop_back();
  // A value that was just one separator is empty by now and is refused. The caller's string is
  // written only on success.
  if (v.empty()) return false;
  if (plat::host_is_folder(v)) {
    *folder = v;
    return true;
  }
  if (plat::host_is_file(v)) {
    *folder = plat::host_parent(v);
    return true;
  }
  std::fprintf(stderr, "updater: the install location %s does not exist\n", v.c_str());
  return false;
}

void UPD_stepprogress(UpdaterBar& bar) {
  // The clamp matters for small files: 19 words give a step of 1 and 17 calls, more than the
  // default range of 10 holds.
  bar.pos = std::min(bar.high, bar.pos + bar.step);
  bar.steps++;
  updshow(bar);
}

// The count in steps is kept, so it runs on across files while the position starts again.
void UPD_resetprogress(UpdaterBar& bar) {
  bar.pos = bar.low;
  updshow(bar);
}

int UPD_update(UpdaterBar& bar) {
  std::string folder;
  if (!UPD_readinstallfolder(&folder)) {
    updbox("You must have Tolvar 99 installed before running this patch.", "ERROR", true);
    return 0;
  }
  plat::HostReplacement work;
  for (const UpdaterFile& f : updfiles) {
    const std::optional<std::string> path = plat::host_join(folder, f.target ? f.target : "");
    if (!path) {
      std::fprintf(stderr, "updater: %s is not a plain file name\n", f.target ? f.target : "(none)");
      updbox("Error opening target file!", "Error", true);
      return 0;
    }
    if (!updextract(f, *path, work, bar)) return 0;  // the replacement abandons itself
  }
  if (!work.commit()) {
    std::fprintf(stderr, "updater: %s\n", work.why().c_str());
    updbox("Error opening target file!", "Error", true);
    return 0;
  }
  updbox("Tolvar 99 has been successfully updated", "MESSAGE", false);
  return 1;
}

namespace {

// The window: light grey, the bar across it at (0, 37), 300 x 50.
void upddraw(const UpdaterBar& bar) {
  constexpr std::uint16_t kGrey = (191 >> 3) << 11 | (191 >> 2) << 5 | (191 >> 3);
  constexpr std::uint16_t kTrack = 0xFFFF;
  constexpr std::uint16_t kFill = (0 << 11) | (0 << 5) | 24;
  std::vector<std::uint16_t> px(static_cast<std::size_t>(UPD_WIDTH) * UPD_HEIGHT, kGrey);
  // An empty or reversed range counts as 1, which avoids dividing by zero.
  const int span = bar.high > bar.low ? bar.high - bar.low : 1;
  // The track is 296 pixels wide, 2 fewer at each side; position 5 of 0 to 10 fills 5 * 296 / 10 =
  // 148 of them.
  const int filled = (bar.pos - bar.low) * (UPD_WIDTH - 4) / span;
  for (int y = 37; y < 37 + 50; y++)
    for (int x = 0; x < UPD_WIDTH; x++) {
      const bool inside = y > 38 && y < 37 + 48 && x > 1 && x < UPD_WIDTH - 2;
      px[static_cast<std::size_t>(y) * UPD_WIDTH + static_cast<std::size_t>(x)] =
          !inside ? kGrey : (x - 2 < filled ? kFill : kTrack);
    }
  plat::present_frame(px.data(), UPD_WIDTH, UPD_HEIGHT, UPD_WIDTH, plat::PixelLayout::R5G6B5);
}

void updshowwindow(const UpdaterBar& bar) { upddraw(bar); }

void updshowheadless(const UpdaterBar& bar) {
  upddraw(bar);
  std::printf("progress %d/%d\n", bar.pos, bar.high);
  // Flushed each time so that a reader on a pipe sees the progress as it happens.
  std::fflush(stdout);
}

std::intptr_t updwndproc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == plat::WMSG_DESTROY) plat::window_post_quit(0);
  return plat::window_default(message, wparam, lparam);
}

}  // namespace

int UPD_main(int argc, char** argv) {
  std::string error;
  if (!plat::parse_options(argc, argv, &error)) {
    std::fprintf(stderr, "updater: %s\n", error.c_str());
    return 2;
  }
  if (plat::options().help) {
    std::printf("Usage: updater [--headless]\n"
                "Writes the files it carries over the installed game found through the\n"
                "registry value %s under [%s].\n", UPD_VALUE, UPD_KEY);
    return 0;
  }
  // Without an SDL backend the program falls back to headless even when not asked to.
  const bool headless = plat::options().headless || !plat::window_backend_sdl();
  plat::window_use_backend(headless ? plat::window_backend_headless() : plat::window_backend_sdl());
  plat::WindowDesc desc;
  desc.title = "Xtract";
  desc.proc = updwndproc;
  desc.fullscreen = false;
  // A window that cannot be made ends the program quietly.
  if (!plat::window_create(desc)) return 0;
  UpdaterBar bar;
  bar.shown = headless ? updshowheadless : updshowwindow;
  // Drawn directly rather than through the callback, so the headless output has no line for the
  // starting position.
  upddraw(bar);
  const int ok = UPD_update(bar);
  plat::window_destroy();
  return ok ? 0 : 1;
}
