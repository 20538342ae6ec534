// Field marks: when a player goes down, a small patch of torn or scuffed
// surface may be left where he fell. The kind of patch depends on where on
// the field it lies, through the zone table the stadium scene selects;
// some zones (the midfield circle) and some surfaces leave none. Marks stay
// for the rest of the match, at most 127, and are drawn flat on the field
// as textured quads.
//
// Each of the 8 picture slots shows entry 27 + slot of the match's picture
// pack; a slot's picture holds 4 x 2 mark variants.
//
// Settled choices:
// - A replay sets the replayed moment in game-clock units (the recording's
//   start clock plus the playback position in ticks) with
//   FMARK_setreplaytime; while it is set, marks made after that moment are
//   hidden. (Comparing with the running clock would never hide one.)
// - The slot pictures are data: a bad header (depth other than 4, 8 or 16,
//   sizes, pixels or palette beyond the entry) leaves the slot without a
//   texture, with a diagnostic; its marks draw nothing.
// - A mark's quad packet lists its corners around the quad (the order the
//   batch splits into two triangles), not row by row.
// - In the software program marks are placed at 4 world units a field
//   unit, as that program's field is; they still go through the ordering
//   table until that program's rasterizer draws its own triangles.
// - The match's start calls FMARK_init, its end FMARK_exit, and the field
//   layer's pre-draw hook (FMARK_fieldhook) queues FMARK_drawall until the
//   field mesh of the model display takes these calls over.
#pragma once

#include <cstdint>
#include <span>

struct DisplayLayer;
struct FieldMarkZone;
struct OrderingTable;
struct TexHandle;

inline constexpr int FMARK_RECORDS = 128;  // table size; one is never used
inline constexpr int FMARK_MAXMARKS = 127;
inline constexpr int FMARK_SLOTS = 8;
inline constexpr std::uint32_t FMARK_FIRSTENTRY = 27;
inline constexpr std::uint8_t FMARK_ORDER = 3;
inline constexpr std::uint8_t FMARK_ALPHA = 200;

struct FieldMark {
  std::int16_t x = 0, y = 0;        // field units
  std::uint8_t orientation = 0;     // 0-3 quarter turns
  std::uint8_t size = 0;            // half size, field units
  std::uint16_t u = 0, v = 0;       // texture corner in the page
  std::int32_t slot = 0;            // picture slot
  std::uint32_t time = 0;           // game clock when made
  std::uint8_t order = FMARK_ORDER; // drawing order value
};

struct MarkSlot {
  std::uint16_t u = 0, v = 0;           // the texture's place in its page
  std::uint16_t width = 0, height = 0;  // the picture's size
  TexHandle* texture = nullptr;
  std::int32_t palette = -1;
};

// The stadium scene's zone table (SCENE_backdrop sets it; null or a count
// of 0 for none). The table stays the caller's; FMARK_exit forgets it.
void FMARK_setzones(const FieldMarkZone* table, int count);
const FieldMarkZone* FMARK_zones();
int FMARK_zonecount();

void FMARK_init();
void FMARK_exit();
// A player fell at (x, y) (16.16 field units); size 6 + random(10).
void FMARK_add(std::int32_t x, std::int32_t y, int size);
// The first zone of the stadium's zone table that holds (x, y) (16.16),
// null when none does.
const FieldMarkZone* FMARK_zone(std::int32_t x, std::int32_t y);
// The marks made so far, oldest first.
std::span<const FieldMark> FMARK_marks();
const MarkSlot* FMARK_slot(int slot);

// Replayed moment: active while a replay shows, in game-clock units.
void FMARK_setreplaytime(bool active, std::uint32_t time);
// Whether a mark shows at the moment on screen.
bool FMARK_visible(const FieldMark& mark);
// Whether four projected depths (16.16) put a mark within drawing range.
bool FMARK_depthok(const std::int32_t depth[4]);
// The four texture corners (around the quad from its (-x, -y) corner) of a
// mark in a slot, turned by its orientation.
void FMARK_texcorners(const FieldMark& mark, const MarkSlot& slot, std::uint16_t u[4], std::uint16_t v[4]);

void FMARK_draw(const FieldMark& mark, OrderingTable* table, std::uint32_t order);
// Draws every mark into the current view's ordering table.
void FMARK_drawall();
// The field layer's pre-draw hook (OBJ_setlayerhooks): queues FMARK_drawall
// on the field pass of the current view's ordering table (FMARK_PASS, or
// the table's last pass when it has fewer), so the marks draw flat with
// the ground, after the field and before the players.
inline constexpr std::uint32_t FMARK_PASS = 7;
void FMARK_fieldhook(DisplayLayer* layer);
