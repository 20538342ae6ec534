// Stand-in: what the play simulation needs of the animation layer and the
// model display (animated models, the bank cache, attachments, the hand
// point), until the 3D match scene is built. Names and arguments are the
// layer's own, so that switching to it changes no caller.
//
// An animated model (object class 7) carries a small instance that plays a
// sequence by id: starting one sets the busy bit (0x20000) of the object's
// flag word; a one-shot sequence runs a fixed number of ticks, sets its
// event marks (bits 18-21, and bit 22) at fixed ticks and clears the busy
// bit at its end (and the locked bit 0x10000 when it says so); the run,
// stand and other locomotion sequences loop. Tests script the length and
// marks of any id.
#pragma once

// The animation layer of the 3D scene now defines these names itself; the
// stand-in keeps its own under other names until the field players move
// over to the real layer.
#define ANIM_selectsequence ANIMSEAM_selectsequence
#define ANIM_scaleduration ANIMSEAM_scaleduration
#define ANIM_request ANIMSEAM_request
#define ANIM_getfacing ANIMSEAM_getfacing
#define ANIM_setfacing ANIMSEAM_setfacing
#define ANIM_updatelayer ANIMSEAM_updatelayer
#define MODEL_getrotation ANIMSEAM_getrotation
#define MODEL_setrotation ANIMSEAM_setrotation
#define SPRB_play ANIMSEAM_play
#define ATT_init ANIMSEAM_attinit
#define ATT_shutdown ANIMSEAM_attshutdown
#define ATT_attach ANIMSEAM_attach
#define ATT_detach ANIMSEAM_detach
#define ATT_settransform ANIMSEAM_settransform
#define Attachment AnimSeamAttachment
#define AttachSettings AnimSeamAttachSettings

#include <cstdint>

struct DisplayObject;
struct DisplayLayer;
struct DisplayConfig;

// Fills the animated-model row (class 7) of a display configuration with
// the stand-in's instance; call before OBJ_init.
void ANIMSEAM_installclass(DisplayConfig* config);
// The creation argument of class 7: the first model when this is a
// player's second model (null otherwise). A null argument is allowed.
struct AnimModelArgs {
  DisplayObject* parent;
};

// Starts sequence `key` on an animated model; `argument` is handed to the
// sequence's choice routine (the field players pass their animation
// request). Returns 1 when a sequence was started, 0 when none was.
int ANIM_selectsequence(DisplayObject* object, std::uint16_t key, const void* argument);
// Rescales the running sequence's frame duration by a 16.16 speed: the
// frames last (2.0 - speed) of their base time.
void ANIM_scaleduration(DisplayObject* object, std::int32_t speed);
// Makes sure a bank entry is loaded into a fixed slot of the mask: the
// slot, or 255 when none fits.
std::uint8_t ANIM_request(std::uint16_t entry, std::uint16_t mask);
// Facing of an animated model, 0-4095.
std::uint16_t ANIM_getfacing(const DisplayObject* object);
void ANIM_setfacing(DisplayObject* object, std::uint16_t angle);
// Advances every animated model of a layer by a tick count.
void ANIM_updatelayer(DisplayLayer* layer, std::uint32_t ticks);

// World position (16.16) and angles of a model part: -2 the hand point
// where a player holds the ball, 17 the head.
void MDL_partworld(const DisplayObject* object, int part, std::int32_t position[3], std::uint16_t angles[3]);
// The wear tint of a player model, 0.0-1.0.
void MDL_setwear(DisplayObject* object, float level);

// A 3D model object's rotation (class 8), three angles in 4096ths.
void MODEL_getrotation(const DisplayObject* object, std::uint16_t out[3]);
void MODEL_setrotation(DisplayObject* object, const std::uint16_t angles[3]);

// An animated sprite's facing (class 6) and a still pose or sprite row on it.
std::uint16_t SPRB_getfacing(const DisplayObject* object);
void SPRB_setfacing(DisplayObject* object, std::uint16_t angle);
void SPRB_play(DisplayObject* object, int row);

// Aimed attachments: a model part turned toward a point.
struct Attachment;
struct AttachSpec {
  std::int16_t kind;  // 16 for a look-at
  std::int16_t part;  // the part aimed (17 the head)
};
struct AttachSettings {
  std::uint8_t mode;  // 0 aim at the point, 2 ease back to the animated pose
  std::int32_t x, y, z;
};
void ATT_init(int attachments);
void ATT_shutdown();
// Null when no attachment is free (or none were made).
Attachment* ATT_attach(DisplayObject* object, const AttachSpec* spec);
void ATT_detach(DisplayObject* object, Attachment* attachment);
void ATT_settransform(DisplayObject* object, Attachment* attachment, const AttachSettings* settings);

// ---- Tests ----------------------------------------------------------------
// A scripted sequence: its length in ticks (0: it loops), the tick at which
// each of the event bits 18, 19, 20, 21 and 22 is set (0xFFFF never), and
// whether its end also clears the locked bit.
struct AnimScript {
  std::uint16_t id = 0;
  std::uint16_t ticks = 24;
  std::uint16_t marks[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  bool unlocks = false;
};
void ANIMSEAM_script(const AnimScript& script);
// A sequence id that refuses to start.
void ANIMSEAM_refuse(std::uint16_t id);
// Bank entries that ANIM_request cannot place.
void ANIMSEAM_refuserequest(std::uint16_t entry);
// The hand point's offset from the model's position (16.16).
void ANIMSEAM_sethand(std::int32_t x, std::int32_t y, std::int32_t z);
// What an animated model plays.
struct AnimView {
  std::uint16_t key = 0;
  std::int32_t elapsed = 0;   // sixteenths of a tick
  std::int32_t speed = 0;     // the last duration scale, 0x10000 normal
  bool running = false;
  int starts = 0;             // sequences started on it
  float wear = 0.0f;
};
AnimView ANIMSEAM_view(const DisplayObject* object);
// The settings last given to an attachment, and its aimed part.
AttachSettings ANIMSEAM_settings(const Attachment* attachment);
int ANIMSEAM_part(const Attachment* attachment);
int ANIMSEAM_freeattachments();
// The requests made through ANIM_request, in order, and the last sprite row.
int ANIMSEAM_requests();
int ANIMSEAM_lastrow(const DisplayObject* object);
// Back to the default sequences, hand point and no attachments.
void ANIMSEAM_reset();
