// The UI toolkit's per-frame work: a grid of a long list scrolled one row
// per step (only the row that comes into view is filled), and a help text
// of twelve lines formatted into lines of a panel's width.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/gmem.h"
#include "render/images/font.h"
#include "ui/control.h"
#include "ui/grid.h"
#include "ui/msgfmt.h"

namespace {

void cell(int row, void* text, std::uintptr_t, int) {
  std::snprintf(static_cast<char*>(text), static_cast<std::size_t>(GRID_cellwidth()), "PLAYER %d", row);
}

void GridScroll(benchmark::State& state) {
  HeapDesc desc = gmemheap0;
  GMEM_init(&desc);
  CTL_init(20);
  constexpr int kRows = 12, kColumns = 4;
  std::vector<PrmText> texts(kRows * kColumns + 1, 0);
  texts[0] = kRows * kColumns;
  const std::uint8_t widths[kColumns] = {24, 8, 8, 8};
  const std::uint8_t first[kColumns] = {1, 1 + kRows, 1 + 2 * kRows, 1 + 3 * kRows};
  const GridCellRoutine cells[kColumns] = {cell, cell, cell, cell};
  GridState s{};
  GRID_init(&s, kRows, kColumns, 10000);
  s.widths = widths;
  s.firstcells = first;
  s.cellcallbacks = cells;
  s.celltexts = texts.data();
  Control* grid = CTL_create(CTL_GRID, &s);
  for (auto _ : state) {
    CTL_ageevents();
    CTL_pushevent(0, s.toprow + kRows < s.totalrows ? EV_DOWN : EV_PAGEUP, nullptr);
    if (s.toprow + kRows >= s.totalrows) GRID_setcursor(&s, 0, 0);
    benchmark::DoNotOptimize(CTL_send(grid, EV_DOWN));
  }
  CTL_shutdown();
  GMEM_shutdown();
}
BENCHMARK(GridScroll);

void FormatHelp(benchmark::State& state) {
  HeapDesc desc = gmemheap0;
  GMEM_init(&desc);
  FONT_resetslots();
  // A font of 96 glyphs of 8 pixels: header, widths, colours, then the strip.
  std::vector<std::uint8_t> font(224 + 512 + 96 * 4 * 9, 0);
  auto put16 = [&](std::size_t at, int v) {
    font[at] = static_cast<std::uint8_t>(v);
    font[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(2, 95);
  put16(6, 9);
  put16(8, 8);
  for (int c = 0; c < 96; c++) put16(12 + 2 * static_cast<std::size_t>(c), 8);
  font[212] = 0x00;
  font[213] = 0x02;
  const int slot = FONT_loaddata(font, 0);
  if (slot < 0) state.SkipWithError("the font was refused");
  const char* text =
      "~A ~B = MOVE CURSOR.|~C ~D = CHANGE OPTION.|ENTER = SELECT OPTION.|ESC = PREVIOUS SCREEN.| |PRESS F1 "
      "FOR KEYBOARD HELP OR PRESS BUT4 FOR JOYSTICK HELP.|LEFT CLICK ON:|   BUTTON = SELECT THAT OPTION.|   "
      "QUIT = RETURN TO LAUNCHER.|RIGHT CLICK FOR MOUSE HELP|DOUBLE CLICK ON:|   LEFT/RIGHT TEAM ARROWS = CHANGE "
      "TEAMS.";
  const char* args[] = {nullptr, "[", "]", "\\", "^"};
  PrmText lines[12] = {11};
  for (auto _ : state) {
    MSGFMT_format(text, args, lines, 500, static_cast<std::int16_t>(slot));
    benchmark::DoNotOptimize(lines[1]);
    MSGFMT_free(lines);
  }
  FONT_freeall();
  GMEM_shutdown();
}
BENCHMARK(FormatHelp);

}  // namespace
