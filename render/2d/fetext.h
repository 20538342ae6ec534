// Text-entry display and the slide list.
//
// The text-entry display keeps the visible part of a text being typed into
// a field of a screen: it scrolls the text so that the cursor stays in
// view, trims what does not fit, places the cursor object and hands the
// visible text to the screen's prm text item. The slide list eases display
// objects of a screen to target coordinates, for panels that slide in and
// out when screens change; the screen manager runs it once per frame.
#pragma once

#include <cstdint>

struct DisplayObject;
struct TextEntry;

inline constexpr std::uint16_t FETXT_SCROLLS = 0x10;
inline constexpr int FELIST_POOLSIZE = 25;

void FETXT_copyentry(TextEntry* entry);
void FETXT_clear(TextEntry* control);
void FETXT_edit(TextEntry* entry, std::int32_t move, std::int32_t changed);
// 0 when the string fits `width` pixels in the font; else characters are
// removed from its end until it does, and 1.
int FETXT_fitwidth(char* string, std::int32_t width, std::int32_t font);

struct SlideRequest {
  DisplayObject* object;
  std::uint16_t target;
  std::uint8_t axis;  // 0, 1: x; 2, 3: y; others count as arrived
  std::uint8_t kept;
};

struct SlideNode {
  SlideNode* prev;
  SlideNode* next;
  DisplayObject* object;
  std::uint16_t target;
  std::int16_t spare;  // -1
  std::uint8_t axis;
  std::uint8_t kept;
};

void FELIST_init();
// 1, or 0 (with a diagnostic) when the list does not exist or all 25
// nodes wait already.
int FELIST_add(const SlideRequest* request);
void FELIST_start();
int FELIST_run();
void FELIST_free();
// Slides waiting (for tests).
int FELIST_count();
