// Contacts between field objects whose collision boxes overlap: momentum
// exchange, pad jolts for the humans involved, hit counts, players pushed
// away from a pair locked in a contact animation, tackle attempts on the
// ball carrier, knock-downs. The ball's own contacts belong to the ball.
//
// Arithmetic: the fixed product of two 16.16 values is their 64-bit
// product shifted right by 16; "v over a length" is (v / (len >> 8)) x 256
// with truncating division (a length is never below 0x800).
#pragma once

#include <cstdint>

struct DisplayObject;
struct FieldPlayer;

// A contact routine takes (first, second): the neighbour found in the list
// and the object being updated; 1 when the contact was handled.
using ContactRoutine = int (*)(DisplayObject* first, DisplayObject* second);
// By [kind of the first][kind of the second]; null: no contact.
extern ContactRoutine collisionhandlers[4][4];

// The new velocities of the last exchange: first vx, vy, vz, second vx,
// vy, vz.
extern std::int32_t exchangevelocities[6];
// The two players of the last player contact (first, second).
extern FieldPlayer* contactplayers[2];

// The momentum exchange of two players (restitution 4/16); 0 when they
// move apart. `closing` gets the closing speed.
int COLL_exchange(DisplayObject* first, DisplayObject* second, std::int32_t* closing);
int COLL_playercontact(DisplayObject* first, DisplayObject* second);
int COLL_officialcontact(DisplayObject* first, DisplayObject* second);
int COLL_propcontact(DisplayObject* first, DisplayObject* second);
