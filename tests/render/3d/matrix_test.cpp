// The matrix stacks and the math table: exact fixed-point products, the
// rotation rows, conversions between the two families, depth limits and the
// binding of the optional vector-math library.
#include "render/3d/matrix.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/debug.h"
#include "platform/library.h"
#include "render/3d/mathlib.h"

namespace {

// Puts the math table and both stacks into a known state before each test and gathers the debug
// text, so that a test can ask for a message with said().
class Matrices : public ::testing::Test {
 protected:
  // The offered library and the bindings are cleared before the loaders run, so they find no
  // library and the table holds the module's own routines. The loaders also reset the stacks, so a
  // test starts at depth 0 with an identity on top.
  void SetUp() override {
    plat::library_reset();
    MAT_unbind();
    DEBUG_setsink([this](std::string_view t) { said_.emplace_back(t); });
    MAT_loadmathlib();
    MAT_loadmathlibb();
  }
  // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
  // destroyed. A later message would otherwise be written into a dead object.
  void TearDown() override {
    DEBUG_setsink(nullptr);
    MAT_unbind();
    plat::library_reset();
  }
  bool said(const std::string& what) const {
    for (const auto& s : said_)
      if (s.find(what) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> said_;
};

// The product is shifted down by 16 bits as a signed 64-bit value, so -98304 (that is -3 x 0x8000)
// gives -2 and not -1. For the largest factors (2^62 - 2^32 + 1) >> 16 is 2^46 - 65536, whose low
// 32 bits are -65536.
TEST_F(Matrices, FixedProductsRoundTowardMinusInfinityAndSumsWrap) {
  // out.x = x * m[0] (16.16 product) + translation; values worked by hand.
  struct Case {
    std::int32_t x, m, t, expected;
  } cases[] = {
      {1, -1, 0, -1},                  // -1/65536 of a unit rounds down, not to 0
      {-3, 0x8000, 0, -2},             // -1.5 units of 1/65536 -> -2
      {3, 0x8000, 0, 1},               // 1.5 -> 1
      {0x30000, 0x18000, 0, 0x48000},  // 3.0 x 1.5 = 4.5
      {0x7FFFFFFF, 0x7FFFFFFF, 0, -65536},  // (2^31 - 1)^2 >> 16 keeps its low 32 bits
      {0x10000, 0x7FFFFFFF, 1, static_cast<std::int32_t>(0x80000000u)},  // the sum wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // With only m[0] and the x translation m[9] set, out[0] is a single product plus a single sum,
    // and no other row can hide a rounding error.
    std::int32_t m[12] = {c.m, 0, 0, 0, 0, 0, 0, 0, 0, c.t, 0, 0};
    MAT_load(m);
    const std::int32_t p[3] = {c.x, 0, 0};
    std::int32_t out[3];
    MAT_transformpoint(p, out);
    EXPECT_EQ(out[0], c.expected);
  }
}

// A normal of 16384 stands for 1.0, so the product is shifted by 14: 8192 x 0x30000 gives 0x18000,
// half of 3.0. The shift rounds down here too, which turns -1 x 3 into -1 and 1 x 3 into 0. The
// translation of 5 is there to show that it is left out.
TEST_F(Matrices, NormalsUseFourteenFractionBits) {
  struct Case {
    std::int16_t n;
    std::int32_t m, expected;
  } cases[] = {{16384, 0x10000, 0x10000}, {-16384, 0x10000, -0x10000}, {-1, 3, -1}, {1, 3, 0}, {8192, 0x30000, 0x18000}};
  for (const Case& c : cases) {
    std::int32_t m[12] = {c.m, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5};
    MAT_load(m);
    std::int32_t out[3];
    MAT_rotatenormal(c.n, 0, 0, out);
    EXPECT_EQ(out[0], c.expected) << c.n << " x " << c.m;
    EXPECT_EQ(out[1], 0) << "no translation";
  }
}

TEST_F(Matrices, RotationsRewriteTheirTwoRowsAndTranslateAlongTheAxes) {
  // 1024 is a quarter of the 4096 steps in a turn. The sine there is 65535, not 65536, so a
  // quarter turn shortens a vector by one part in 65536, and the exact values below depend on it.
  MAT_rotatez(1024);
  const std::int32_t* m = MAT_top();
  EXPECT_EQ((std::vector<std::int32_t>{m[0], m[1], m[2]}), (std::vector<std::int32_t>{0, 65535, 0}));
  EXPECT_EQ((std::vector<std::int32_t>{m[3], m[4], m[5]}), (std::vector<std::int32_t>{-65535, 0, 0}));
  EXPECT_EQ(m[8], 0x10000);

  // The loader puts an identity back on top. Without it this rotation would be combined with the
  // one before.
  MAT_loadmathlib();
  MAT_rotatey(1024);
  EXPECT_EQ((std::vector<std::int32_t>{MAT_top()[0], MAT_top()[1], MAT_top()[2]}),
            (std::vector<std::int32_t>{0, 0, -65535}));
  const std::int32_t one[3] = {0x10000, 0, 0};
  // The move is made along the rotated x axis. One unit in x times row 0, which is (0, 0, -65535),
  // ends up as -65535 in z.
  MAT_translate(one);
  std::int32_t t[3];
  MAT_gettranslation(t);
  EXPECT_EQ((std::vector<std::int32_t>{t[0], t[1], t[2]}), (std::vector<std::int32_t>{0, 0, -65535}));

  MAT_loadmathlib();
  MAT_rotatex(1024);  // y' = -z, z' = y for a point
  const std::int32_t p[3] = {0, 0x10000, 0x20000};
  std::int32_t out[3];
  MAT_rotatepoint(p, out);
  EXPECT_EQ(out[0], 0);
  // 2.0 times -65535 is -131070, two less in size than 0x20000.
  EXPECT_EQ(out[1], -0x20000 + 2) << "c = 0, s = 65535";
  EXPECT_EQ(out[2], 65535);
}

// The transpose swaps the 3 x 3 part and leaves 10, 11, 12 in place. The negation then changes the
// sign of the second row as it stands after the transpose, so 2, 5, 8 become -2, -5, -8. In the
// other order 4, 5, 6 would change sign and end up in a column.
TEST_F(Matrices, TransposeNegateAndMultiply) {
  std::int32_t m[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  MAT_load(m);
  MAT_transpose();
  MAT_negatey();
  std::int32_t got[12];
  MAT_get(got);
  EXPECT_EQ(std::vector<std::int32_t>(got, got + 12),
            (std::vector<std::int32_t>{1, 4, 7, -2, -5, -8, 3, 6, 9, 10, 11, 12}));
  std::int32_t a[12], b[12] = {0x20000, 0, 0, 0, 0x10000, 0, 0, 0, 0x8000, 0, 0, 0}, out[12];
  MAT_identity(a);
  a[1] = 0x10000;  // row 0 = (1, 1, 0)
  for (int i = 0; i < 12; i++) out[i] = 77;
  // The factors are chosen to show the order. Row 0 of a is (1, 1, 0), and multiplied by b it
  // gives (2, 1, 0); b times a would give (2, 2, 0).
  MAT_multiply(a, b, out);
  EXPECT_EQ(std::vector<std::int32_t>(out, out + 9),
            (std::vector<std::int32_t>{0x20000, 0x10000, 0, 0, 0x10000, 0, 0, 0, 0x8000}));
  EXPECT_EQ(out[9], 77) << "the translation of out is left alone";
}

TEST_F(Matrices, FloatConversionRoundTripsBelowTwoToTheTwentyFour) {
  struct Case {
    std::int32_t in, out;
  } cases[] = {{1, 1},
               {-1, -1},
               {0xFFFFFF, 0xFFFFFF},
               {-0xFFFFFF, -0xFFFFFF},
               {0x1000001, 0x1000000},    // the float keeps 24 bits
               {-0x1000003, -0x1000004},  // a tie goes to the even mantissa
               {0x7FFFFFFF, 0x7FFFFFFF}}; // 2^31 as a float saturates back
  std::int32_t m[12] = {};
  for (int i = 0; i < 7; i++) m[i] = cases[i].in;
  MAT_load(m);
  MAT_tofloat();
  // The slots stay 32-bit integers and hold the bits of a float after the conversion. MAT_f and
  // MAT_bits change between the two readings without changing the bits, so code has to know which
  // form the top matrix is in.
  EXPECT_EQ(MAT_f(MAT_top()[0]), 1.0f / 65536.0f);
  MAT_tofixed();
  for (int i = 0; i < 7; i++) EXPECT_EQ(MAT_top()[i], cases[i].out) << cases[i].in;
  // The conversion back truncates toward zero.
  MAT_top()[0] = MAT_bits(1.5f / 65536.0f);
  // Truncation makes this -1, where the fixed-point product rounds the same -1.5 down to -2. The
  // two families can therefore differ by one unit on negative values.
  MAT_top()[1] = MAT_bits(-1.5f / 65536.0f);
  MAT_tofixed();
  EXPECT_EQ(MAT_top()[0], 1);
  EXPECT_EQ(MAT_top()[1], -1);
}

TEST_F(Matrices, TheDepthIsCheckedAtBothEnds) {
  EXPECT_EQ(matrixstack.depth, 0);
  // Both stacks lie in one array, the second directly behind the first. A push past the last slot
  // would land on this value, so it is marked and checked again after the refused pushes.
  matrixstack.slots[MAT_SLOTS][9] = 1234;  // the second stack's first slot
  // Depth 0 is already a usable slot, so a stack of MAT_SLOTS matrices takes one push fewer than
  // that and ends at depth 15.
  for (int i = 1; i < MAT_SLOTS; i++) ASSERT_EQ(MAT_push(), 1) << i;
  EXPECT_EQ(matrixstack.depth, 15);
  EXPECT_EQ(MAT_push(), 0);
  EXPECT_EQ(MAT_pushidentity(), 0);
  EXPECT_EQ(MAT_pushidentityfloat(), 0);
  EXPECT_TRUE(said("MAT_push - matrix stack full"));
  EXPECT_EQ(matrixstack.depth, 15);
  EXPECT_EQ(matrixstack.slots[MAT_SLOTS][9], 1234) << "the second stack is not overwritten";
  MAT_loadmathlib();
  EXPECT_EQ(matrixstack.depth, 0) << "the loader resets the depth";
  EXPECT_EQ(MAT_top()[0], 0x10000);
  MAT_pop();
  EXPECT_EQ(matrixstack.depth, 0);
  EXPECT_TRUE(said("MAT_pop - matrix stack empty"));
  MAT_popb();
  EXPECT_EQ(matrixstack.depthb, 0);
}

// The first push and pop leave 7, 8, 9 behind in slot 1. MAT_pushb then copies nine values into
// that slot and the old translation shows through. MAT_pushidentityb writes all twelve, so it
// clears them.
TEST_F(Matrices, TheSecondStackCopiesOnlyTheThreeByThreePart) {
  ASSERT_EQ(MAT_pushidentityb(), 1);
  std::int32_t* slot = MAT_topb();
  slot[9] = 7;
  slot[10] = 8;
  slot[11] = 9;
  MAT_popb();
  MAT_rotatezb(512);
  const std::int32_t row0 = MAT_topb()[0];
  ASSERT_EQ(MAT_pushb(), 1);
  EXPECT_EQ(MAT_topb()[0], row0);
  EXPECT_EQ((std::vector<std::int32_t>{MAT_topb()[9], MAT_topb()[10], MAT_topb()[11]}),
            (std::vector<std::int32_t>{7, 8, 9}));
  MAT_popb();
  ASSERT_EQ(MAT_pushidentityb(), 1);
  EXPECT_EQ((std::vector<std::int32_t>{MAT_topb()[9], MAT_topb()[10], MAT_topb()[11]}),
            (std::vector<std::int32_t>{0, 0, 0}));
}

// The scale is applied to the point before the translation: (1, 1, 1) gives (1 x 2 + 1, 1 + 2, 1 +
// 3) = (3, 3, 4). vecmulzonly adds no translation and writes every third float, so the 9s in x and
// y stay.
TEST_F(Matrices, OwnFloatRoutinesTransformAndACountOfZeroWritesNothing) {
  MAT_pushidentityfloat();
  const float t[3] = {1.0f, 2.0f, 3.0f};
  mathtable.vectrans(t);
  mathtable.matscale(2.0f, 1.0f, 1.0f);
  const float src[6] = {1, 1, 1, -1, 0, 2};
  float dst[6] = {9, 9, 9, 9, 9, 9};
  mathtable.vecmultrans(src, dst, 2);
  EXPECT_EQ((std::vector<float>(dst, dst + 6)), (std::vector<float>{3, 3, 4, -1, 2, 5}));
  float z[6] = {9, 9, 9, 9, 9, 9};
  mathtable.vecmulzonly(src, z, 2);
  EXPECT_EQ((std::vector<float>(z, z + 6)), (std::vector<float>{9, 9, 1, 9, 9, 2}));
  float untouched[3] = {5, 5, 5};
  mathtable.vecmul(src, untouched, 0);
  mathtable.vecmultrans(src, untouched, 0);
  mathtable.vecmulzonly(src, untouched, 0);
  EXPECT_EQ((std::vector<float>(untouched, untouched + 3)), (std::vector<float>{5, 5, 5}));
}

// A stand-in library for the binding code.
int cpuidanswer = 0;
// The answer decides whether the loader keeps the library: 0 refuses the processor and 1 accepts
// it.
int fakecpuid() { return cpuidanswer; }
// Does nothing because the tests compare its address in the table and never call it.
void fakevecmul(const float*, float*, std::uint32_t) {}
std::int32_t* initstorage = nullptr;
std::int32_t* initdepth = nullptr;
int initcalls = 0;
// Records the pointers the loader hands over, so a test can check that the library would work on
// the same storage and depth as the module.
void fakeinit(std::int32_t* storage, std::int32_t* depth) {
  initstorage = storage;
  initdepth = depth;
  initcalls++;
}

// Each loader remembers that it has asked, so three rounds of two calls make two requests and not
// six. The counter is reset first because SetUp has already run both loaders.
TEST_F(Matrices, AnAbsentLibraryIsAskedForOnceByEachLoader) {
  plat::library_reset();
  MAT_unbind();
  for (int i = 0; i < 3; i++) {
    MAT_loadmathlib();
    MAT_loadmathlibb();
  }
  EXPECT_EQ(plat::library_requests(MAT_LIBRARYNAME), 2);
  EXPECT_EQ(MAT_libraryloaded(), 0);
  EXPECT_EQ(mathtable.vecmultrans, matown::vecmultrans);
}

TEST_F(Matrices, ALibraryThatRefusesTheProcessorIsReleased) {
  // SetUp has already bound the own routines. Without the unbind the loader would not ask for the
  // library that is offered below.
  MAT_unbind();
  plat::library_reset();
  cpuidanswer = 0;
  plat::library_offer(MAT_LIBRARYNAME, {{"AMDCPUID", reinterpret_cast<void*>(fakecpuid)},
                                        {"FVecMul", reinterpret_cast<void*>(fakevecmul)}});
  MAT_loadmathlib();
  EXPECT_EQ(MAT_libraryloaded(), 0);
  // The library did offer FVecMul, but a refused library must leave no pointer in the table, since
  // the code behind it is released. The cpuid slot is put back as well.
  EXPECT_EQ(mathtable.vecmul, matown::vecmul);
  EXPECT_EQ(mathtable.cpuid, matown::cpuid);
}

// The slots are filled name by name, so a library may offer just a part of the table. InitDll gets
// the address of the depth and not its value, which lets the library follow later pushes and pops.
TEST_F(Matrices, ALibraryThatAcceptsTakesTheSlotsItOffersAndFollowsTheStacks) {
  MAT_unbind();
  plat::library_reset();
  cpuidanswer = 1;
  // The counter is a global that outlives a test, so it is set to 0 before the calls that are
  // counted.
  initcalls = 0;
  plat::library_offer(MAT_LIBRARYNAME, {{"AMDCPUID", reinterpret_cast<void*>(fakecpuid)},
                                        {"FVecMul", reinterpret_cast<void*>(fakevecmul)},
                                        {"InitDll", reinterpret_cast<void*>(fakeinit)}});
  MAT_loadmathlib();
  EXPECT_EQ(MAT_libraryloaded(), 1);
  EXPECT_EQ(mathtable.vecmul, fakevecmul);
  EXPECT_EQ(mathtable.vecmultrans, matown::vecmultrans) << "a missing name keeps the own routine";
  EXPECT_EQ(initcalls, 1);
  EXPECT_EQ(initstorage, matrixstack.slots[0]);
  EXPECT_EQ(initdepth, &matrixstack.depth);
  MAT_loadmathlib();
  EXPECT_EQ(initcalls, 2) << "every call of the loader calls InitDll";
  EXPECT_EQ(plat::library_requests(MAT_LIBRARYNAME), 1);
}

}  // namespace
