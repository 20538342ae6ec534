// Stand-in: matrix stacks and projection (the 3D part of the renderer).
#pragma once

#include <cstdint>

void PROJ_setnearplane(std::int32_t plane, float distance);
void MAT_loadmathlib();
void MAT_loadmathlibb();
void MAT_rotatex(std::uint16_t angle);
void MAT_rotatey(std::uint16_t angle);
void MAT_rotatez(std::uint16_t angle);
void MAT_rotatexb(std::uint16_t angle);
void MAT_rotateyb(std::uint16_t angle);
void MAT_rotatezb(std::uint16_t angle);
// A 16.16 vector.
void MAT_translate(const std::int32_t v[3]);
