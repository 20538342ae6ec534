// The float family of the matrix stacks and the optional vector-math
// library. The float routines are reached only through the 13 slots of
// `mathtable`, so that a bound library would take their place everywhere;
// the slots hold the program's own routines. The library ("QNTMATH.dll")
// is asked for once by each loader through the platform's library service,
// which offers no such library on this system, so the own routines always
// serve.
//
// Float elements live in the stack storage of render/3d/matrix.h (the bits
// of 32-bit floats). Angles of the float family are radians whose sine and
// cosine are computed in double precision and stored as floats. Vectors are
// three consecutive floats; a count of 0 does nothing.
//
// Settled choices: the own routines evaluate every sum left to right
// (x row0, then + y row1, then + z row2, then + translation) with no fused
// multiply-add, so that the same pixels come out of every compiler.
#pragma once

#include <cstdint>

struct MathTable {
  void (*vecmul)(const float* src, float* dst, std::uint32_t count);       // 0 "FVecMul"
  void (*vecmulzonly)(const float* src, float* dst, std::uint32_t count);  // 1 "FVecMulZonly"
  void (*vecmultrans)(const float* src, float* dst, std::uint32_t count);  // 2 "FVecMulTrans"
  void (*vectrans)(const float* v);                                        // 3 "FVecTrans"
  void (*matscale)(float sx, float sy, float sz);                          // 4 "FMatScale"
  void (*matrotx)(float angle);                                            // 5 "FMatRotX"
  void (*matroty)(float angle);                                            // 6 "FMatRotY"
  void (*matrotz)(float angle);                                            // 7 "FMatRotZ"
  int (*cpuid)();                                                          // 8 "AMDCPUID"
  void (*initl)(std::int32_t* storage, std::int32_t* depth);               // 9 "InitLDll"
  void (*lmatrotx)(float angle);                                           // 10 "FLMatRotX"
  void (*lmatroty)(float angle);                                           // 11 "FLMatRotY"
  void (*lmatrotz)(float angle);                                           // 12 "FLMatRotZ"
};
extern MathTable mathtable;

// The name the library is asked for by.
inline constexpr const char* MAT_LIBRARYNAME = "QNTMATH.dll";

// Binds the library on the first call (the first-call flag is set whatever
// the outcome); on every call sets slot 0 of the main stack to identity and
// its depth to 0, and calls the library's "InitDll" while one is bound.
void MAT_loadmathlib();
// The same for the second stack ("FLMatRot*" into slots 10-12, "InitLDll"
// into slot 9).
void MAT_loadmathlibb();
// Releases a bound library, restores the own routines and clears both
// first-call flags (module shutdown; tests).
void MAT_unbind();
// Whether a library is bound.
int MAT_libraryloaded();

// The program's own routines (what the slots hold unless a library is
// bound).
namespace matown {
void vecmul(const float* src, float* dst, std::uint32_t count);
void vecmulzonly(const float* src, float* dst, std::uint32_t count);
void vecmultrans(const float* src, float* dst, std::uint32_t count);
void vectrans(const float* v);
void matscale(float sx, float sy, float sz);
void matrotx(float angle);
void matroty(float angle);
void matrotz(float angle);
int cpuid();
void initl(std::int32_t* storage, std::int32_t* depth);
void lmatrotx(float angle);
void lmatroty(float angle);
void lmatrotz(float angle);
}  // namespace matown
