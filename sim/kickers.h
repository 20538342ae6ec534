// The kicking plays on the field: the kick-off kicker (32), the place
// kicker of a field goal or try (33), the holder (34), the punter (35) and
// the kick-team and return-team lanes (36). The kickers run their approach,
// play the kick animation and, at its kick mark (event mark 1), work the
// kick out with the arithmetic of sim/kicking.h, launch the ball, post the
// kick's play-log kind and send a fielder to the landing spot; after a
// kick-off and a punt the receiving team's lanes are mirrored when the ball
// goes to the side opposite their design.
//
// Scratch words of the kickers: 0 the kick spot's y (16.16; the approach
// ends there), 1 0 before the kick animation and -15 once it started (the
// aim lock), 2 the aim, 3 the power meter (0-48; written by the approach).
// Holder: 0 set once the end of his hold was played. Lane: 0, 1 the lane's
// target (16.16), 2 the phase (0 wait for the kick, 1 run the lane,
// 2 arrived, 4 hold the wall), 3 the possession-changed bit as last seen,
// 5 the lane heading (-1 none).
//
// Frames: the kick-off is kicked toward +y by the team on offense; the
// receivers are the defense until the ball's possession change in the air
// (ball state 5). A punt and the free kick after a safety (kicked from a
// punt set-up, ball state 4) go toward -y: their landing offsets are
// negative along the field, the fielder is taken from the team on offense
// and the punter marks the possession changed so that the return's lanes
// turn to blocking. A place kick goes toward +y, at y 1040 for the
// computer.
//
// Settled choices:
// - A human kicker's power is fixed when he presses the kick button (his
//   beyond-the-line flag, which the kick steering sets): the meter word then
//   keeps its value with the sign bit set, so the approach stops writing it
//   and the kick reads it as power & 0x7FFF. A kicker the wind display marked
//   steered kicks with the human formulas; any other with his ratings.
// - The punter, like the kick-off kicker, waits until he holds the ball.
//   The place kicker's approach starts at once (the holder has the ball)
//   and kicks only while a ball carrier, the holder, holds it.
// - A human punt kept low flies with the hang value 2 instead of 25.
// - The kick-off and the safety free kick spin the ball toward the side it
//   goes (roll 204, -204 to the left).
// - The receiving team whose lanes are mirrored is the team the fielder is
//   taken from: the defense on a kick-off, the offense on a punt and on a
//   safety free kick.
// - A lane waits while a punt in the air lands less than 30 yards from the
//   line of scrimmage (either way along the field).
// - The hold of the kick animation is the model's lock: set when the
//   animation starts, let go at the kick or when the animation stops
//   playing. A kick animation that ends without its mark kicks then.
#pragma once

#include <cstdint>

struct FieldPlayer;

// The play word (bytes 2-3) of the team's current play; 0 when it has none.
std::uint16_t KICK_playword(int team);

int KICK_kickoffstart(FieldPlayer* p);
int KICK_kickofftick(FieldPlayer* p);
int KICK_placestart(FieldPlayer* p);
int KICK_placetick(FieldPlayer* p);
int KICK_holderstart(FieldPlayer* p);
int KICK_holdertick(FieldPlayer* p);
int KICK_puntstart(FieldPlayer* p);
int KICK_punttick(FieldPlayer* p);
int KICK_lanestart(FieldPlayer* p);
int KICK_lanetick(FieldPlayer* p);

// Rows 32-36 of the behaviour table.
void KICKERS_install();
