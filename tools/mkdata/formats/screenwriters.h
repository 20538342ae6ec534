// Writers of screen packages (the items of menus, panels and overlays), for
// the sample-data builder. Like the other writers they use no game code.
//
// A package: an offset table of 8-byte entries {u32 offset, u32 size}, then
// the items in entry order without gaps; id 8n names entry n. An item is a
// bare display list or the header "PCGP", u32 list offset, u32 marker-table
// offset, followed by the marker table ("MBOX", u16 count, 10-byte markers
// {u16 key, i16 left, top, right, bottom}) and the list. A display list is
// four lead bytes {2, one-colour shapes, other shapes and texts, picture
// placements}, the commands and the end byte 0xFF.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct ScreenRgb {
  std::uint8_t r, g, b;
};

struct ScreenMarker {
  std::uint16_t key;
  std::int16_t left, top, right, bottom;  // right and bottom exclusive
};

// Builds one display list.
class ScreenList {
 public:
  ScreenList();
  // A shape of kind 0-11 over a rectangle. A colour left empty is omitted
  // (the command keeps the register's value); r3 and r4 are written for
  // the four-colour kinds 10 and 11 only.
  ScreenList& rect(std::uint8_t kind, int x0, int y0, int x1, int y1, std::optional<ScreenRgb> r1,
                   std::optional<ScreenRgb> r2 = std::nullopt, ScreenRgb r3 = {}, ScreenRgb r4 = {});
  // The four-point form: kind 16-26 or 29, corners in vertex order.
  ScreenList& quad(std::uint8_t kind, const std::array<std::array<int, 2>, 4>& corners,
                   std::optional<ScreenRgb> r1, std::optional<ScreenRgb> r2 = std::nullopt, ScreenRgb r3 = {},
                   ScreenRgb r4 = {});
  // Kind 12: item `index` of the second package as a sub-prim.
  ScreenList& subprim(std::uint8_t index, std::uint8_t reference, int x, int y);
  // Kind 15: picture `index` of the picture table at (x, y).
  ScreenList& picture(int x, int y, std::uint8_t index);
  // Kinds 13, 14, 27, 28, 31 (one byte) and 30 (ten bytes): draw nothing.
  ScreenList& nothing(std::uint8_t kind);
  // Texts: align 0 left, 1 centred, 2 right; slot 0-3; row -1 = no row byte.
  ScreenList& text(int align, int slot, int row, int x, int y, std::string_view inlinetext);
  ScreenList& tabletext(int align, int slot, int row, int x, int y, bool global, std::uint8_t k);
  ScreenList& notext(int align, int slot, int row, int x, int y);
  // The list with its end byte.
  std::vector<std::uint8_t> bytes() const;

 private:
  void shape(int kind, std::optional<ScreenRgb> r1, std::optional<ScreenRgb> r2, ScreenRgb r3, ScreenRgb r4);
  void textcommand(int align, int source, int slot, int row, int x, int y);
  std::vector<std::uint8_t> body_;
  std::uint8_t counts_[3] = {0, 0, 0};
};

// An item: a bare list, or with markers the header and the marker table.
std::vector<std::uint8_t> MKSCR_item(const std::vector<std::uint8_t>& list);
std::vector<std::uint8_t> MKSCR_item(const std::vector<std::uint8_t>& list, const std::vector<ScreenMarker>& markers);
// A package of items in entry order.
std::vector<std::uint8_t> MKSCR_package(const std::vector<std::vector<std::uint8_t>>& items);

// What an id of the sample packages is, for tests and the README.
struct ScreenItemInfo {
  std::uint16_t id;
  const char* what;
};
const std::vector<ScreenItemInfo>& MKSCR_frontenditems();
const std::vector<ScreenItemInfo>& MKSCR_matchitems();
const std::vector<ScreenItemInfo>& MKSCR_subprimitems();

// Item ids of the front-end package for screens: the option pop-up panel a
// menu names through MENU_setpopup (rows 21-26, marker 0, frame 1, lower
// edge 9 and 13; no other item uses this id), and the text-entry panel.
inline constexpr std::uint16_t MKSCR_OPTIONPANEL = 1200;
inline constexpr std::uint16_t MKSCR_ENTRYPANEL = 1624;
// The first sub-prim of the play-call hot spots (formats/pcallscreens.h)
// in the second package, after the shared ones.
inline constexpr std::uint8_t MKSCR_PLAYCALLSUBPRIMS = 15;

// The front end's panel frame (caption, edges, title bar, body, shadow)
// added to a list, and an options menu (labels and values in local texts,
// row markers 21 + row, sliders on the first rows) with a marker over its
// frame; for the writers of further screens.
void MKSCR_frontframe(ScreenList& list, int x, int y, int w, int h, std::string_view caption);
std::vector<std::uint8_t> MKSCR_optionsmenu(const char* caption, int rows, int top, int pitch, int valuex,
                                            int sliders);

// The sample data's packages: entries 59 (front end), 60 (match) and 62
// (second package) of holding.dat.
std::vector<std::uint8_t> MKSCR_frontendpackage();
std::vector<std::uint8_t> MKSCR_matchpackage();
std::vector<std::uint8_t> MKSCR_subprimpackage();
