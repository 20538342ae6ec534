// The software program's drawing of the render front's vertex batches: the
// triangles the shared 3D code (stadium, sky, field, ball, figures) puts in
// the vertex pages are filled here straight into the locked frame buffer
// (`rastertarget`), where the other programs hand the pages to their
// display driver.
//
// - A row of the back-end table (SWB_backend) takes the render states, the
//   clears and the triangle pages; SWB_startbatches makes the vertex pages
//   and puts the row in force, SWB_stopbatches undoes both.
// - Triangles are filled with a depth buffer of the frame's size (cleared
//   with the passes' depth clears), the depth compare and depth write of
//   the pass in force, texels sampled with perspective from the page in
//   force (wrapped, mirrored or clamped as its address mode says),
//   modulated by the Gouraud colour when the texture stage combines, and
//   mixed with the frame by their alpha. An alpha of 0 draws nothing.
// - Into an 8-bit frame buffer every colour goes through the palette's
//   colour table (SWR_colourindex); texels under half alpha are skipped.
// - Fog is not applied.
// Game thread only.
#pragma once

#include <cstdint>

struct RenderBackEnd;
struct Vertex;

const RenderBackEnd* SWB_backend();
// Makes the vertex pages and puts the software row in force: false when the
// pages cannot be had.
bool SWB_startbatches();
void SWB_stopbatches();

// The back end's routines (tests call them directly).
void SWB_setstate(std::uint32_t id, std::uint32_t value);
void SWB_clear(std::uint32_t colour, std::uint32_t flags);  // flags: 1 colour, 2 depth
void SWB_drawtriangles(Vertex* vertices, int count);

// Triangles filled (at least one pixel tested) since the last call (tests).
int SWB_takedrawn();
// Forgets the state and the depth buffer (tests).
void SWB_reset();
