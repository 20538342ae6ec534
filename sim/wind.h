// The wind display and the kick aiming: before a kick the human kicker
// sees a wind gauge (an arrow picture chosen from the wind's direction
// relative to the camera and its strength, with the strength as a number),
// an aim bar and a power bar; the stick moves the aim and button 2 fixes
// the kick. In a network game the host asks the kicking human's machine
// (message 60) to show the display and run the aiming there; that machine
// returns the result (message 61).
//
// Settled choices:
// - A kicker's aim and aim lock are his behaviour's scratch words 2 and 1
//   (`kickaim`, `kickaimlock`).
// - The network aiming sets PF_NOINTERRUPT and the display clears it only
//   when it set it: a flag another part raised stays up.
// - Message 60 is taken only by a machine that is not the host: start
//   {60, 1, index} only with the index of a controller of this machine,
//   stop exactly {60, 0}; anything else is dropped with a diagnostic.
// - Message 61 is taken only by the host, exactly 10 bytes with step 2,
//   only from the machine that owns the kicker it waits for; the aim is
//   clamped to -240..240 and the power to 0..48 before the kick uses them.
// - Removing the display pops the pointer mode the start pushed.
#pragma once

#include <cstdint>
#include <span>

struct FieldPlayer;
struct NetConnection;

inline constexpr std::uint16_t WIND_IDLE = 0, WIND_WAITING = 1, WIND_LOADING = 2, WIND_SHOWN = 3, WIND_CALM = 4;
inline constexpr int WIND_FIRSTPICTURE = 11;  // sprite-bank entries 11-26, one per picture index
inline constexpr int WIND_GAUGE = 43;
inline constexpr int WIND_CALMPICTURE = 44;
inline constexpr int WIND_AIMLIMIT = 240;
inline constexpr int WIND_POWERLIMIT = 48;
inline constexpr int KICK_AIMWORD = 2;   // scratch word of `kickaim`
inline constexpr int KICK_LOCKWORD = 1;  // scratch word of `kickaimlock`

extern std::uint16_t windstate;
extern std::int16_t windpicture;

// What the gauge shows (the presentation draws it).
struct WindGauge {
  bool shown = false;
  int picture = -1;         // the sprite-bank entry shown (11-26, or 44)
  int playback[2] = {0, 0}; // the picture's two playback words
  int strength = 0;         // the number shown
  int aimbar = 0;           // -255..255 of the bar's length
  int powerbar = 0;         // 0..255
  int aimpixels = 0;        // the bars' displacement inside the 127-wide gauge
  int powerpixels = 0;
};
extern WindGauge windgauge;

// The message-61 record of a network kicker's machine.
struct NetAimRecord {
  std::uint8_t type = 61;
  std::uint8_t step = 0;
  std::int32_t aim = 0;
  std::int32_t power = 0;
  std::int32_t timer = 0;
  int slot = -1;  // the controller slot that aims
};
extern NetAimRecord netaim;
// On the host: the controller slot whose machine aims (-1 none, -2 never
// ask), and the result of the last message 61.
extern int netaimcontroller;
extern std::int32_t netkickpower;
// The kicker the display is for (the player whose script holds command 32).
extern FieldPlayer* windkicker;

// The picture index (0-15) for a wind against a camera heading.
int UCTL_windpictureindex(int direction, int strength, int cameraheading);
// The aim rule on a value: d is the direction bits' heading >> 8 (0-15,
// -1 none); +5 x ticks for 2-7, -5 x ticks for 10-15, clamped to +-240.
std::int32_t UCTL_adjustaim(std::int32_t aim, int d, int ticks);
// The network power meter for a timer value.
std::int32_t UCTL_powerfortimer(std::int32_t timer);

void UCTL_initwindsprites();
void UCTL_initwind();
void UCTL_windforkick();
void UCTL_startwind();
void UCTL_stopwind();
void UCTL_endwind();
void UCTL_waitwind();
void UCTL_drawwind();
// One run of the display process and of the network aim process (the
// process list runs them every frame while they are due).
void UCTL_runwindprocess();
void UCTL_runaimprocess();
// 1 while the display is up.
int UCTL_windshown();
// The kick steer routine (slot 3 of behaviours 32, 33 and 35).
int UCTL_steerkick(FieldPlayer* player);

inline constexpr std::uint8_t NETM_WINDSTART = 60;
inline constexpr std::uint8_t NETM_KICKAIM = 61;
inline constexpr int WIND_AIMBYTES = 10;
int UCTL_netreceivewind(std::span<const std::uint8_t> message);
int UCTL_netreceiveaim(const NetConnection* conn, std::span<const std::uint8_t> message);
// The 10 bytes of message 61 from the record.
void UCTL_aimmessage(const NetAimRecord& record, std::uint8_t out[WIND_AIMBYTES]);

// Everything above back to its start (tests, match end).
void UCTL_windshutdown();
