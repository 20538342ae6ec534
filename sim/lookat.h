// Look-at attachments: a field player's head (model part 17) turned toward
// another field object (the ball, a team-mate, an opponent) for a number of
// frames: a quarterback looks at his receiver, a kicker at the ball. One per
// player; counted down every frame by the player's update and released when
// the count runs out, on a new look, or before each play.
#pragma once

#include <cstdint>

struct FieldPlayer;
struct DisplayObject;

inline constexpr std::int16_t LOOK_FOREVER = 0x7FFF;  // no countdown
inline constexpr std::int16_t LOOK_EASEBACK = 30;     // from here on the head eases back

// Creates the attachment and remembers the target.
void OBJFX_create(FieldPlayer* player, DisplayObject* target);
// Releases a running look, looks at `object` for `frames`.
void OBJFX_attach(FieldPlayer* player, DisplayObject* object, std::int16_t frames);
void OBJFX_release(FieldPlayer* player);
// The object looked at while a look runs, else null.
DisplayObject* OBJFX_target(const FieldPlayer* player);
void OBJFX_tick(FieldPlayer* player);
// Forgets the attachment without detaching it (new records).
void OBJFX_clear(FieldPlayer* player);
// Detaches it through the model that holds it (before each play).
void OBJFX_detach(FieldPlayer* player);
