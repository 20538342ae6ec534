// Aimed attachments: an attachment turns one part of an animated model
// towards a point (a player's head following the ball). It holds the chain
// of skeleton parts from the root down to the aimed part; each frame the
// model display asks ATT_drawall to overwrite the aimed part's rotation
// with angles towards the target, within limits and at a bounded speed.
//
// Attachments and their links come from two fixed pools of records of one
// size, made by ATT_init.
//
// Settled choices: the part index and the walk to the root are checked
// against the skeleton of the model's target bank (ANIM_PARTS parts, a
// parent before its children with a smaller depth); a part out of range or
// a walk that never reaches a part of depth 0 is refused with a diagnostic
// and nothing is taken from the pools.
#pragma once

#include <cstdint>

#include "render/3d/animbank.h"

struct DisplayObject;

struct AttachSettings {
  std::uint8_t mode;  // 0 aim at the target, 2 return to the animated rotation
  std::uint8_t unused[3];
  std::int32_t target[3];  // 16.16, in the units of the model's matrix
  std::uint32_t words[3];
};

struct AttachLink {
  AttachLink* next;
  std::uint16_t part;
  std::uint16_t angles[3];  // current x, y, z
};

struct Attachment {
  Attachment* next;
  AttachSettings settings;
  std::uint8_t used;  // first use done
  AttachLink* links;  // root first, the aimed part last
};

// Creation parameters of ATT_attach: the part to aim is the second field.
struct AttachParams {
  std::int16_t unused;
  std::int16_t part;
};

inline constexpr std::uint8_t ATT_AIM = 0;
inline constexpr std::uint8_t ATT_RETURN = 2;

int ATT_init(int attachments, int links);
void ATT_shutdown();
Attachment* ATT_attach(DisplayObject* object, const AttachParams* params);
void ATT_detach(DisplayObject* object, Attachment* attachment);
void ATT_clear(DisplayObject* object);
void ATT_settransform(DisplayObject* object, Attachment* attachment, const AttachSettings* settings);
void ATT_setoption(int value);
void ATT_drawall(DisplayObject* object, std::uint16_t (*rotations)[3]);
void ATT_aim(DisplayObject* object, std::uint16_t (*rotations)[3], Attachment* attachment);
// The parts from `part` up to the root, aimed part first; the count, or -1
// when the part or the walk is bad. `chain` holds ANIM_PARTS entries.
int ATT_partchain(DisplayObject* object, int part, std::uint16_t* chain);

// A list of attachments (an object's is the head in its instance).
Attachment* ATT_create(Attachment** list, int n);
void ATT_destroy(Attachment** list, Attachment* attachment);
// Appends a node (any record whose first field is its next link).
void ATT_append(void** list, void* node);

// The limits of the aimed angles: a value outside the window [low..4095,
// 0..high] becomes high when it is at most 2048, else low.
std::uint16_t ATT_limit(std::int32_t angle, std::uint16_t low, std::uint16_t high);
// One frame of turning from `current` towards `target` (both 0..4095).
std::uint16_t ATT_turn(std::uint16_t current, std::uint16_t target, std::uint32_t ticks);
// Free records left (tests).
int ATT_freeattachments();
int ATT_freelinks();
