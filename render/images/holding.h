// The holding object and position easing.
//
// Display-object class 14 is the holding object: a placeholder that the
// network game-message handler puts into the in-game layer on a game
// message of type 41, and that game code tests for. It draws nothing. The
// module also loads the holding background picture (entry 84 of
// holding.dat) into a texture, and eases display objects toward a target
// coordinate for the front end's slide lists.
#pragma once

#include <cstdint>

struct DisplayConfig;
struct DisplayObject;
struct OrderingTable;
struct TexHandle;

inline constexpr std::uint32_t HOLD_BACKGROUNDENTRY = 84;
inline constexpr std::uint32_t HOLD_PACKINDEX = 1068;  // index bytes of holding.dat

// The holding object (null when none) and the holding background (null
// unless HOLD_loadbackground ran).
extern DisplayObject* holdingobject;
extern TexHandle* holdingbackground;

struct EaseRecord {
  DisplayObject* object;
  std::int16_t target;
  std::uint8_t axis;  // 0, 1: x; 2, 3: y; 4 and above: no easing
};

// Fills row 14 of a display configuration.
void HOLD_installclass(DisplayConfig* config);

void HOLD_init(DisplayObject* object, void* argument);
void HOLD_free(DisplayObject* object);
std::int32_t HOLD_nop(DisplayObject* object);
void HOLD_render(DisplayObject* object, OrderingTable* table);
void HOLD_draw(void* object);

int HOLD_isfree();
// Unlinks the holding object from the in-game layer and destroys it.
void HOLD_remove();
// Loads the holding background from entry 84 of holding.dat (which must be
// open). 1, or 0 with a diagnostic.
int HOLD_loadbackground();
// Once per tick of frameticks, moves the object a fifth of the way to the
// target (at most 64 pixels, at least 1); 1 when it is there.
int HOLD_ease(EaseRecord* record);
// One easing step of a coordinate toward a target.
std::int32_t HOLD_easestep(std::int32_t position, std::int32_t target);
