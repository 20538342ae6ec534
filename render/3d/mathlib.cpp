#include "render/3d/mathlib.h"

#include <cmath>

#include "platform/library.h"
#include "render/3d/matrix.h"

namespace matown {

namespace {

// The float top of a stack, read into and written from plain floats.
struct FloatTop {
  explicit FloatTop(std::int32_t* s) : slot(s) {
    for (int i = 0; i < MAT_ELEMENTS; i++) m[i] = MAT_f(s[i]);
  }
  void store() {
    for (int i = 0; i < MAT_ELEMENTS; i++) slot[i] = MAT_bits(m[i]);
  }
  std::int32_t* slot;
  float m[MAT_ELEMENTS];
};

// Rows a and b become (c a + s b) and (-s a + c b).
void rotaterows(std::int32_t* slot, int a, int b, float angle) {
  const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
  FloatTop t(slot);
  for (int i = 0; i < 3; i++) {
    const float ra = t.m[3 * a + i], rb = t.m[3 * b + i];
    const float na = c * ra + s * rb;
    const float nb = -s * ra + c * rb;
    t.m[3 * a + i] = na;
    t.m[3 * b + i] = nb;
  }
  t.store();
}

// Each point times the 3x3 part of the main top, the translation added
// when asked.
// The matrix is held in locals and the choice made once per call: the
// figures and their shadows put every vertex through here. The sums keep
// their order ((a + b) + c, then the translation), so results are the same
// to the bit.
template <bool kTranslate>
void transform(const float* src, float* dst, std::uint32_t count) {
  const FloatTop t(MAT_top());
  const float m0 = t.m[0], m1 = t.m[1], m2 = t.m[2], m3 = t.m[3], m4 = t.m[4], m5 = t.m[5];
  const float m6 = t.m[6], m7 = t.m[7], m8 = t.m[8], t0 = t.m[9], t1 = t.m[10], t2 = t.m[11];
  for (std::uint32_t n = 0; n < count; n++, src += 3, dst += 3) {
    const float x = src[0], y = src[1], z = src[2];
    float r0 = x * m0 + y * m3 + z * m6;
    float r1 = x * m1 + y * m4 + z * m7;
    float r2 = x * m2 + y * m5 + z * m8;
    if constexpr (kTranslate) {
      r0 = r0 + t0;
      r1 = r1 + t1;
      r2 = r2 + t2;
    }
    dst[0] = r0;
    dst[1] = r1;
    dst[2] = r2;
  }
}

}  // namespace

void vecmul(const float* src, float* dst, std::uint32_t count) { transform<false>(src, dst, count); }

void vecmulzonly(const float* src, float* dst, std::uint32_t count) {
  const FloatTop t(MAT_top());
  for (std::uint32_t n = 0; n < count; n++, src += 3, dst += 3) {
    const float a = src[0] * t.m[2];
    const float b = src[1] * t.m[5];
    const float c = src[2] * t.m[8];
    dst[2] = a + b + c;
  }
}

void vecmultrans(const float* src, float* dst, std::uint32_t count) { transform<true>(src, dst, count); }

void vectrans(const float* v) {
  FloatTop t(MAT_top());
  for (int i = 0; i < 3; i++) {
    const float a = v[0] * t.m[i];
    const float b = v[1] * t.m[3 + i];
    const float c = v[2] * t.m[6 + i];
    t.m[9 + i] = t.m[9 + i] + (a + b + c);
  }
  t.store();
}

void matscale(float sx, float sy, float sz) {
  FloatTop t(MAT_top());
  const float s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; r++)
    for (int i = 0; i < 3; i++) t.m[3 * r + i] = t.m[3 * r + i] * s[r];
  t.store();
}

void matrotx(float angle) { rotaterows(MAT_top(), 1, 2, angle); }
void matroty(float angle) { rotaterows(MAT_top(), 2, 0, angle); }
void matrotz(float angle) { rotaterows(MAT_top(), 0, 1, angle); }
int cpuid() { return 0; }
void initl(std::int32_t*, std::int32_t*) {}
void lmatrotx(float angle) { rotaterows(MAT_topb(), 1, 2, angle); }
void lmatroty(float angle) { rotaterows(MAT_topb(), 2, 0, angle); }
void lmatrotz(float angle) { rotaterows(MAT_topb(), 0, 1, angle); }

}  // namespace matown

namespace {

constexpr MathTable kOwn = {matown::vecmul,  matown::vecmulzonly, matown::vecmultrans, matown::vectrans,
                            matown::matscale, matown::matrotx,    matown::matroty,     matown::matrotz,
                            matown::cpuid,   matown::initl,       matown::lmatrotx,    matown::lmatroty,
                            matown::lmatrotz};

using InitRoutine = void (*)(std::int32_t* storage, std::int32_t* depth);

plat::Library* library = nullptr;
InitRoutine initdll = nullptr;
bool firstmain = true;
bool firstsecond = true;

template <class F>
void bind(F& slot, const char* name) {
  if (void* p = plat::library_symbol(library, name)) slot = reinterpret_cast<F>(p);
}

void release() {
  if (library) plat::library_close(library);
  library = nullptr;
  initdll = nullptr;
  mathtable = kOwn;
}

// Loads the library when none is held and asks it whether it accepts the
// processor; false (library released) when it is missing or refuses.
bool acquire() {
  if (!library) library = plat::library_open(MAT_LIBRARYNAME);
  if (!library) return false;
  void* probe = plat::library_symbol(library, "AMDCPUID");
  if (probe) mathtable.cpuid = reinterpret_cast<int (*)()>(probe);
  if (!probe || mathtable.cpuid() == 0) {
    release();
    return false;
  }
  return true;
}

void resetstack(int first, std::int32_t& depth) {
  std::int32_t* m = matrixstack.slots[first];
  for (int i = 0; i < MAT_ELEMENTS; i++) m[i] = 0;
  m[0] = m[4] = m[8] = 0x10000;
  depth = 0;
}

}  // namespace

MathTable mathtable = kOwn;

void MAT_loadmathlib() {
  if (firstmain) {
    firstmain = false;
    if (acquire()) {
      bind(mathtable.vecmul, "FVecMul");
      bind(mathtable.vecmulzonly, "FVecMulZonly");
      bind(mathtable.vecmultrans, "FVecMulTrans");
      bind(mathtable.vectrans, "FVecTrans");
      bind(mathtable.matscale, "FMatScale");
      bind(mathtable.matrotx, "FMatRotX");
      bind(mathtable.matroty, "FMatRotY");
      bind(mathtable.matrotz, "FMatRotZ");
      bind(initdll, "InitDll");
    }
  }
  resetstack(0, matrixstack.depth);
  if (library && initdll) initdll(matrixstack.slots[0], &matrixstack.depth);
}

void MAT_loadmathlibb() {
  if (firstsecond) {
    firstsecond = false;
    if (acquire()) {
      bind(mathtable.lmatrotx, "FLMatRotX");
      bind(mathtable.lmatroty, "FLMatRotY");
      bind(mathtable.lmatrotz, "FLMatRotZ");
      bind(mathtable.initl, "InitLDll");
    }
  }
  resetstack(MAT_SLOTS, matrixstack.depthb);
  if (mathtable.initl) mathtable.initl(matrixstack.slots[MAT_SLOTS], &matrixstack.depthb);
}

void MAT_unbind() {
  release();
  firstmain = firstsecond = true;
}

int MAT_libraryloaded() { return library ? 1 : 0; }
