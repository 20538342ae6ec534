// The field side: the cut-away shot, a camera that leaves the play to show
// a part of a model (a part of the stadium for the pause and halftime
// backdrops, others for the flow's presentation), mirrored to the network
// peer by game message 63; and the goal posts' fade by camera distance.
//
// Settled choices:
// - The cut-away camera is a copy of the match camera in mode 16 (whose
//   update does nothing), owned here; at most one runs.
// - Only the host tells the peer; a client takes message 63 only from the
//   host and only for a part the stadium model has, and drops anything
//   else with a diagnostic.
#pragma once

#include <cstdint>
#include <span>

struct DisplayObject;
struct GameCamera;
struct NetConnection;

inline constexpr std::uint8_t SIDE_MESSAGE = 63;
inline constexpr int SIDE_CUTAWAYMODE = 16;

// Starts a cut-away on `part` of `object`, ending a running one first; a
// null object only ends a running one.
void SIDE_startcutaway(DisplayObject* object, int part);
void SIDE_endcutaway();
// The running cut-away's camera, or null.
const GameCamera* SIDE_cutaway();
// Message 63 from the peer: {63, 1, part} starts a cut-away on the
// stadium; anything else ends one. 1 when taken.
int SIDE_netreceive(const NetConnection* conn, std::span<const std::uint8_t> message);

// The camera of a cut-away looking from a box's minimum corner to its
// maximum (x and y of the corner negated on a mirrored view): position
// and angles (pitch, roll, yaw).
void SIDE_cutawaypath(const std::int32_t min[3], const std::int32_t max[3], bool mirrored, std::int32_t pos[3],
                      std::uint16_t angles[3]);
// The drawing level (255 full, down to 128) of a goal post seen from
// `distance` whole units from midfield on its side, and whether it is
// marked faded.
int SIDE_fadelevel(std::int32_t distance, bool* faded);
// Whether the bench of team side `team` (0 or 1) with team code `code` is
// drawn in stadium `stadium`.
bool SIDE_benchteamok(int code, int team, int stadium);

// Match end and tests: drops a running cut-away without telling anyone.
void SIDE_reset();
