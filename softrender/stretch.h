// Stretch blits: a rectangle of one pixel buffer copied into a rectangle
// of another, scaled to the destination's size by integer error stepping.
// They do not draw into rastertarget and do not clip: each checks that
// both rectangles lie inside their buffers (by the buffers' sizes and
// pitches) and refuses with a diagnostic otherwise. Pitches are in bytes.
// An empty destination, or an empty source, draws nothing.
//
// The 8-bit keyed blit skips source bytes equal to its key; the 16-bit
// keyed blit always skips pixels equal to 0.
#pragma once

#include <cstdint>
#include <span>

struct BlitRect {
  std::int16_t x, y, width, height;
};

void SRAST_stretch8(const BlitRect& src, std::int32_t srcpitch, std::span<const std::uint8_t> srcpixels,
                    const BlitRect& dst, std::int32_t dstpitch, std::span<std::uint8_t> dstpixels);
void SRAST_stretch16(const BlitRect& src, std::int32_t srcpitch, std::span<const std::uint8_t> srcpixels,
                     const BlitRect& dst, std::int32_t dstpitch, std::span<std::uint8_t> dstpixels);
void SRAST_keyedstretch8(const BlitRect& src, std::int32_t srcpitch, std::span<const std::uint8_t> srcpixels,
                         const BlitRect& dst, std::int32_t dstpitch, std::span<std::uint8_t> dstpixels,
                         std::uint8_t key);
void SRAST_keyedstretch16(const BlitRect& src, std::int32_t srcpitch, std::span<const std::uint8_t> srcpixels,
                          const BlitRect& dst, std::int32_t dstpitch, std::span<std::uint8_t> dstpixels);
// Does nothing (the stretch slot's empty form).
void SRAST_nostretch(const BlitRect& src, std::int32_t srcpitch, std::span<const std::uint8_t> srcpixels,
                     const BlitRect& dst, std::int32_t dstpitch, std::span<std::uint8_t> dstpixels);
