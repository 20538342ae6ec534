// FLIC animations played inside picture objects: the picture owns the FLIC
// state, its buffers and the textures into which each new frame is copied;
// its draw routine steps the animation at the period held in the display
// object's class words. Long animations come as consecutive entries of the
// picture bank and stream through two buffers, as the "LOADNEXT" and
// "LOADLAST" marks of their frames say.
#pragma once

#include <cstdint>
#include <span>

struct DisplayObject;
struct FlicState;
struct PictureObject;

// Steps the FLIC of a picture object by one frame (streaming the next part
// when the frame just shown asks for it) and copies changed pixels into
// its textures.
void FLIC_update(DisplayObject* object);
// Copies the frame buffer into the picture's textures; the first upload
// makes the palette and the textures (pieces of at most 256 x 256 in
// power-of-two pages).
void FLIC_upload(FlicState* state, PictureObject* picture);
// Sets the countdown and period (1/60 ticks) and shows the picture.
void FLIC_showat(DisplayObject* object, std::int32_t period);
// Copies frame n of a strip of equal frames (each the size of the
// picture's first tile, rows width x depth / 8 bytes apart) into the
// picture's first texture. 0 when the strip does not hold the frame.
int FLIC_drawframe(std::span<const std::uint8_t> data, DisplayObject* object, std::uint32_t n);
// Frees what a FLIC picture holds of its animation (state and buffers).
void FLIC_release(PictureObject* picture);
