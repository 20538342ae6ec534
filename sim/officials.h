// The four officials and the four-man chain crew: extra field-player
// records of team 2 (extraplayers: 0 referee, 1 umpire, 2 and 3 the
// sideline officials, 4-7 the chain crew) running behaviours 61-69. The
// officials keep out of the way during a play; one walks to the dead ball,
// signals, measures when it is close, carries the ball to its new spot and
// sets it down; others pick up a thrown flag and fall when run over. The
// chain crew stands at the sideline with the line to gain.
//
// Settled choices:
// - The records are made and freed by this module (OFF_create,
//   OFF_free); their models are made in the layer the flow gives.
// - Animation frames named by the behaviours (the pick-up frame, the throw
//   frame, the drop frame) are the first event mark of the running
//   animation (DF_MARK1); "the animation ends" is the busy bit clearing.
// - A chain man's pose (519 standing, 520 walking) is kept in his `animid`.
// - The palettes (entries 46 and 47 of the match's main data file) are
//   checked against their sizes before use: entry 46 holds two 16-colour
//   sets of 16-bit colours (the second at byte 32, 64 bytes at least),
//   entry 47 a 256-colour set (512 bytes at least). A short entry is
//   refused with a diagnostic and the officials keep the default colours.
// - The spotting official sets the ball down on the new line of scrimmage:
//   across the field at the spot marker's x limited to the hash marks
//   (-44..44), where the applied ruling puts scrimmagex; the marker itself
//   stays where the play ended. Only a measurement sets the ball down at the
//   marker's own x, beside the chain.
// - The practice options the officials share with the practice steps
//   (match/practiceframe.h) live here: the practice spot (16.16), whose
//   two words are PRACTICE_SPOTFREE while no reset has stored one (the
//   ruling then spots the ball as in a game); the practice marker, a
//   marker sprite made and freed with the down marker and hidden until a
//   practice reset puts it on the spot; and the pending-object word, the
//   practice spotter's model from the moment he is sent for the ball
//   (command 68) until the practice restart releases him. The ball is not
//   ready for the snap while that word is set.
// - The practice set-up (command 69) takes the spot from the marker: the
//   spot marker, the line of scrimmage, the practice spot and the chains
//   follow it, and the marker is hidden. Without a marker the practice
//   spot stands. The practice spotter sets the ball down on the marker.
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct DisplayLayer;
struct DisplayObject;
struct FieldPlayer;
struct SpriteBank;

// What the flow hands over at match start.
struct OfficialsDesc {
  std::span<const std::uint8_t> officialspalette;  // entry 46
  std::span<const std::uint8_t> chainpalette;      // entry 47
  const SpriteBank* chainbank = nullptr;           // the chain-crew sprites (null: none)
  const SpriteBank* markerbank = nullptr;          // the flag and down-marker sprites
};

inline constexpr std::size_t OFF_PALETTE16 = 64;
inline constexpr std::size_t OFF_PALETTE256 = 512;
inline constexpr int POSE_CHAINSTAND = 519;
inline constexpr int POSE_CHAINWALK = 520;

// Animations of the officials.
inline constexpr int OANIM_FALL = 1;
inline constexpr int OANIM_FIRSTDOWN = 2;
inline constexpr int OANIM_PICKUP = 3;
inline constexpr int OANIM_GETUP = 4;
inline constexpr int OANIM_SHORT = 5;
inline constexpr int OANIM_WALK = 7;
inline constexpr int OANIM_ANNOUNCE = 8;
inline constexpr int OANIM_SETDOWN = 9;
inline constexpr int OANIM_STAND = 10;
inline constexpr int OANIM_FLAGTHROW = 12;

struct OfficialState {
  std::uint8_t counter = 0;      // positioning counter (+100 forces a decision)
  std::int8_t octant = -100;     // remembered running octant; -100 stand
  // Positioning decisions made outside his box since the ball was last live
  // or he was last in the box. Between plays a crowd standing in or before
  // the box (the receivers at a kick-off) can hold an official just short
  // of it for good, and the kick-off waits for the second official to
  // stand; past OFF_WALKBOUND decisions he stands where he is until the
  // next snap. The bound is well above the longest walk across the field
  // (about 130 decisions at walking pace).
  std::uint16_t outside = 0;
};
inline constexpr std::uint16_t OFF_WALKBOUND = 240;

extern std::int32_t officialsinplay;
extern OfficialState officialstate[4];
extern std::array<std::int32_t, 8> chainpositions;  // x, y of chain men 4-7 (16.16)
extern std::int32_t downmarkerx, downmarkery;
extern DisplayObject* downmarker;
extern DisplayObject* flagobject;
extern DisplayObject* chainobject;
extern std::array<std::int16_t, 8> crowdmap;
extern std::uint8_t officialnumbers[4];
extern std::uint8_t practicespotter;
inline constexpr std::int32_t PRACTICE_SPOTFREE = -1;
extern std::int32_t practicex, practicey;  // the practice spot (16.16)
extern DisplayObject* practicemarker;
extern DisplayObject* pendingobject;
// Both practice spot words free: no reset has stored a spot.
bool OFF_practicespotfree();
extern std::uint8_t mainviewreversed;
extern std::uint16_t officialspalette[32];
extern std::uint16_t chainpalette[256];
extern std::uint8_t paletteok;

// 1 when the palette entries had their sizes and were taken.
int OFF_loadpalettes(std::span<const std::uint8_t> officials, std::span<const std::uint8_t> chain);
// Makes the 8 extra records and the down marker; 0 with a diagnostic when
// it cannot.
int FLOW_initofficials(DisplayLayer* layer, const OfficialsDesc& desc);
void OFF_free();
// Everything back to the module's start (frees the records).
void OFF_reset();

void FLOW_updateextra(DisplayObject* model);
void FLOW_setchains();
void FLOW_placechaincrew();
void FLOW_facechaincrew();
void FLOW_showofficials(int inplay);
int FLOW_officialsbusy();
void FLOW_sendofficial();
void FLOW_clearspace(std::int32_t x, std::int32_t y, std::int32_t z, int speed, int pushx, int pushy, int radius,
                     FieldPlayer* except);
void FLOW_officialposition(FieldPlayer* official);
void FLOW_officialcrowd(FieldPlayer* official);
void FLOW_penaltyflag(int signal);
void FLOW_flagpickup(int animation);
int FLOW_announcepenalty();
void FLOW_endmeasurement();

// Rows 61-69 of the behaviour table.
void OFF_install();
