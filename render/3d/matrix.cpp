/*
 * Keeps two stacks of matrices in one static array and edits the top of each in place: callers
 * push, change the top, transform points with it and pop. Both stacks pass their own top to the
 * same row helpers, so their arithmetic is identical. Elements are integers until a conversion
 * rewrites the top as float bits. The fixed-point routines do not check which form they find, so
 * callers must keep conversions and edits in order.
 */
#include "render/3d/matrix.h"

#include <cmath>
#include <cstring>

#include "core/debug.h"
#include "core/fixed.h"

// Starts zero-filled: both depths are 0, but slot 0 of each stack is all zeros rather than
// identity until something loads it.
MatrixStack matrixstack{};

namespace {

constexpr std::int32_t kOne = 0x10000;

std::int32_t* mainslot(int n) { return matrixstack.slots[n]; }
std::int32_t* secondslot(int n) { return matrixstack.slots[MAT_SLOTS + n]; }

// Clears the translation along with the 3x3 part, so an identity push starts at the origin.
void setidentity(std::int32_t* m) {
  std::memset(m, 0, sizeof(std::int32_t) * MAT_ELEMENTS);
  m[0] = m[4] = m[8] = kOne;
}

// The rows a and b of m become (c a + s b) and (-s a + c b).
void rotaterows(std::int32_t* m, int a, int b, std::int16_t angle) {
  const std::int32_t s = FIXED_sin(angle), c = FIXED_cos(angle);
  for (int i = 0; i < 3; i++) {
    // Both old elements are read before either is written, because each new row needs the old
    // value of the other.
    const std::int32_t ra = m[3 * a + i], rb = m[3 * b + i];
    m[3 * a + i] = MAT_add(MAT_mul(c, ra), MAT_mul(s, rb));
    m[3 * b + i] = MAT_add(MAT_mul(-s, ra), MAT_mul(c, rb));
  }
}

// Rotations by axis: X rewrites rows 1 and 2, Y rows 2 and 0 (row0' = c row0
// - s row2, row2' = s row0 + c row2), Z rows 0 and 1.
void rotx(std::int32_t* m, std::int16_t angle) { rotaterows(m, 1, 2, angle); }
void roty(std::int32_t* m, std::int16_t angle) { rotaterows(m, 2, 0, angle); }
void rotz(std::int32_t* m, std::int16_t angle) { rotaterows(m, 0, 1, angle); }

// The input is copied to locals first, so in and out may be the same array. The translation is not
// applied here; callers add it where they want it.
void rotatevector(const std::int32_t* m, const std::int32_t in[3], std::int32_t out[3]) {
  const std::int32_t x = in[0], y = in[1], z = in[2];
  for (int i = 0; i < 3; i++)
    out[i] = MAT_add(MAT_add(MAT_mul(x, m[i]), MAT_mul(y, m[3 + i])), MAT_mul(z, m[6 + i]));
}

// A push raises the depth by one, so 14 is the last depth that passes (it becomes 15) and 15 is
// refused.
bool pushable(std::int32_t depth, const char* who) {
  if (depth >= MAT_SLOTS - 1) {
    errorf("%s - matrix stack full\n", who);
    return false;
  }
  return true;
}

bool poppable(std::int32_t depth, const char* who) {
  if (depth <= 0) {
    errorf("%s - matrix stack empty\n", who);
    return false;
  }
  return true;
}

// The NaN and range tests come before the cast because converting such a float to an integer is
// undefined. For example, 1.5 gives 98304 (0x18000), and 40000.0 saturates to 0x7FFFFFFF.
std::int32_t tofixed(float f) {
  const float v = f * 65536.0f;
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return static_cast<std::int32_t>(0x80000000u);
  return static_cast<std::int32_t>(v);
}

}  // namespace

int MAT_pushidentity() {
  if (!pushable(matrixstack.depth, "MAT_pushidentity")) return 0;
  setidentity(mainslot(++matrixstack.depth));
  return 1;
}

int MAT_push() {
  if (!pushable(matrixstack.depth, "MAT_push")) return 0;
  // MAT_top comes before the slot arithmetic because it resets an out-of-range depth to 0; the
  // copy and the increment then start from the corrected depth.
  const std::int32_t* old = MAT_top();
  std::memcpy(mainslot(matrixstack.depth + 1), old, sizeof(std::int32_t) * MAT_ELEMENTS);
  matrixstack.depth++;
  return 1;
}

void MAT_pop() {
  if (poppable(matrixstack.depth, "MAT_pop")) matrixstack.depth--;
}

std::int32_t* MAT_top() {
  // A reference, so an out-of-range depth is corrected in the stack itself and not just for this
  // call.
  std::int32_t& d = matrixstack.depth;
  if (d < 0 || d >= MAT_SLOTS) d = 0;  // never outside the main stack
  return mainslot(d);
}

void MAT_load(const std::int32_t matrix[MAT_ELEMENTS]) {
  std::memcpy(MAT_top(), matrix, sizeof(std::int32_t) * MAT_ELEMENTS);
}
void MAT_get(std::int32_t out[MAT_ELEMENTS]) { std::memcpy(out, MAT_top(), sizeof(std::int32_t) * MAT_ELEMENTS); }
void MAT_gettranslation(std::int32_t out[3]) { std::memcpy(out, MAT_top() + 9, sizeof(std::int32_t) * 3); }

void MAT_rotatex(std::int16_t angle) { rotx(MAT_top(), angle); }
void MAT_rotatey(std::int16_t angle) { roty(MAT_top(), angle); }
void MAT_rotatez(std::int16_t angle) { rotz(MAT_top(), angle); }

// Each factor multiplies a whole row, so the scale acts along the local axes, before the rotation
// already in the matrix. The translation stays as it is.
void MAT_scale(std::int32_t sx, std::int32_t sy, std::int32_t sz) {
  std::int32_t* m = MAT_top();
  const std::int32_t s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; r++)
    for (int i = 0; i < 3; i++) m[3 * r + i] = MAT_mul(m[3 * r + i], s[r]);
}

void MAT_translate(const std::int32_t v[3]) {
  std::int32_t* m = MAT_top();
  std::int32_t d[3];
  // The move is turned through the 3x3 part first. With a quarter turn in the matrix, a step along
  // local X moves the translation along the axis that row 0 now points to.
  rotatevector(m, v, d);
  for (int i = 0; i < 3; i++) m[9 + i] = MAT_add(m[9 + i], d[i]);
}

// For a pure rotation this gives the inverse; with scale in the rows it does not. The translation
// is not touched.
void MAT_transpose() {
  std::int32_t* m = MAT_top();
  std::swap(m[1], m[3]);
  std::swap(m[2], m[6]);
  std::swap(m[5], m[7]);
}

void MAT_negatex() {
  std::int32_t* m = MAT_top();
  for (int i = 0; i < 3; i++) m[i] = -m[i];
}
void MAT_negatey() {
  std::int32_t* m = MAT_top();
  for (int i = 3; i < 6; i++) m[i] = -m[i];
}
void MAT_negatez() {
  std::int32_t* m = MAT_top();
  for (int i = 6; i < 9; i++) m[i] = -m[i];
}

void MAT_transformpoint(const std::int32_t in[3], std::int32_t out[3]) {
  const std::int32_t* m = MAT_top();
  std::int32_t d[3];
  rotatevector(m, in, d);
  for (int i = 0; i < 3; i++) out[i] = MAT_add(d[i], m[9 + i]);
}

void MAT_rotatepoint(const std::int32_t in[3], std::int32_t out[3]) { rotatevector(MAT_top(), in, out); }

// The shift of 14 cancels the fraction bits of the normal, so the result is 16.16: x = 16384 (1.0)
// against an element of 0x10000 gives 0x10000.
void MAT_rotatenormal(std::int16_t x, std::int16_t y, std::int16_t z, std::int32_t out[3]) {
  const std::int32_t* m = MAT_top();
  auto term = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 14);
  };
  for (int i = 0; i < 3; i++) out[i] = MAT_add(MAT_add(term(x, m[i]), term(y, m[3 + i])), term(z, m[6 + i]));
}

void MAT_identity(std::int32_t matrix[MAT_ELEMENTS]) { setidentity(matrix); }

void MAT_multiply(const std::int32_t a[MAT_ELEMENTS], const std::int32_t b[MAT_ELEMENTS],
                  std::int32_t out[MAT_ELEMENTS]) {
  // The product is collected apart so that out may be the same matrix as a or b. With row vectors,
  // the result applies a first and then b.
  std::int32_t r[9];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      r[3 * i + j] = MAT_add(MAT_add(MAT_mul(a[3 * i], b[j]), MAT_mul(a[3 * i + 1], b[3 + j])),
                             MAT_mul(a[3 * i + 2], b[6 + j]));
  std::memcpy(out, r, sizeof r);
}

// ---- Second stack ----

std::int32_t* MAT_topb() {
  // The same depth correction as in MAT_top, with the result offset into the upper half of the
  // array.
  std::int32_t& d = matrixstack.depthb;
  if (d < 0 || d >= MAT_SLOTS) d = 0;
  return secondslot(d);
}

int MAT_pushidentityb() {
  if (!pushable(matrixstack.depthb, "MAT_pushidentityb")) return 0;
  setidentity(secondslot(++matrixstack.depthb));
  return 1;
}

int MAT_pushb() {
  if (!pushable(matrixstack.depthb, "MAT_pushb")) return 0;
  const std::int32_t* old = MAT_topb();
  std::memcpy(secondslot(matrixstack.depthb + 1), old, sizeof(std::int32_t) * 9);
  matrixstack.depthb++;
  return 1;
}

void MAT_popb() {
  if (poppable(matrixstack.depthb, "MAT_popb")) matrixstack.depthb--;
}

void MAT_rotatexb(std::int16_t angle) { rotx(MAT_topb(), angle); }
void MAT_rotateyb(std::int16_t angle) { roty(MAT_topb(), angle); }
void MAT_rotatezb(std::int16_t angle) { rotz(MAT_topb(), angle); }
void MAT_loadb(const std::int32_t matrix[MAT_ELEMENTS]) { std::memcpy(MAT_topb(), matrix, sizeof(std::int32_t) * 9); }
void MAT_rotatepointb(const std::int32_t in[3], std::int32_t out[3]) { rotatevector(MAT_topb(), in, out); }

// ---- Conversions ----

namespace {
// Reads each element as an integer and writes float bits back into the same word. A second call on
// the same top would take those bits for integers and ruin the matrix, so convert once per push.
void tofloat(std::int32_t* m) {
  for (int i = 0; i < MAT_ELEMENTS; i++) m[i] = MAT_bits(static_cast<float>(m[i]) * (1.0f / 65536.0f));
}
void identityfloat(std::int32_t* m) {
  for (int i = 0; i < MAT_ELEMENTS; i++) m[i] = MAT_bits(0.0f);
  // One is the bit pattern of 1.0f here, not 0x10000, which read as a float would be almost zero.
  m[0] = m[4] = m[8] = MAT_bits(1.0f);
}
}  // namespace

void MAT_tofloat() { tofloat(MAT_top()); }
void MAT_tofloatb() { tofloat(MAT_topb()); }

void MAT_tofixed() {
  std::int32_t* m = MAT_top();
  for (int i = 0; i < MAT_ELEMENTS; i++) m[i] = tofixed(MAT_f(m[i]));
}


int MAT_pushidentityfloat() {
  if (!pushable(matrixstack.depth, "MAT_pushidentityfloat")) return 0;
  identityfloat(mainslot(++matrixstack.depth));
  return 1;
}

void MAT_identityfloat(std::int32_t matrix[MAT_ELEMENTS]) { identityfloat(matrix); }
