/*
 * Accepts projection and matrix calls and does nothing, so no matrix state changes and call order
 * has no effect.
 */
#include "core/seams/render3d_seam.h"

void PROJ_setnearplane(std::int32_t, float) {}
void MAT_loadmathlib() {}
void MAT_loadmathlibb() {}
void MAT_rotatex(std::uint16_t) {}
void MAT_rotatey(std::uint16_t) {}
void MAT_rotatez(std::uint16_t) {}
void MAT_rotatexb(std::uint16_t) {}
void MAT_rotateyb(std::uint16_t) {}
void MAT_rotatezb(std::uint16_t) {}
void MAT_translate(const std::int32_t*) {}
