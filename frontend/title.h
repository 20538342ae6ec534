// Screen title banners: every named front-end screen shows its name in a
// banner that slides in from the left when a screen of another name comes
// and slides out when it goes; a screen of the same name keeps it in place.
// FE_main (and the in-game menus) install the four hooks for each screen
// run. The banner is a text picture in the screen run's own layer, drawn
// with the banner font at TITLE_Y; its x is its slide offset. The banners
// are made only with the debug marks on (FE_debugmarks, --debug-overlay).
#pragma once

#include <cstdint>

struct DisplayObject;
struct ScreenManager;

inline constexpr int TITLE_STEPS = 10;
inline constexpr std::int16_t TITLE_Y = 6;
inline constexpr std::int16_t TITLE_X = 16;

// A slide of one of a screen's own objects on the front end's step list:
// to the target x offset; mode 0 slides in, 1 out; the step count is kept
// for the record (the step list eases by frame ticks).
struct TitleSlide {
  DisplayObject* object;
  std::int16_t target;
  std::uint8_t mode;
  std::uint8_t steps;
};

void TITLE_reset();
void TITLE_onenter(ScreenManager* manager);
void TITLE_onleave(ScreenManager* manager);
void TITLE_onswitch(ScreenManager* manager);
void TITLE_onend(ScreenManager* manager);
void TITLE_queueslide(const TitleSlide& entry);
void TITLE_showname();
// The font slot the banner is drawn with (FE_main sets it; 0 before).
void TITLE_setfont(int slot);

// The banner now (null: none), and the name it shows; for tests.
DisplayObject* TITLE_banner();
const char* TITLE_name();
