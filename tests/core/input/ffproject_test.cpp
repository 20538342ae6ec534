// The effect project reader against projects written byte by byte from the
// format's table: every field read, and every broken rule refused.
#include "core/input/ffproject.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/debug.h"
#include "tests/support/ffproject_fixture.h"

namespace {

using ffpfixture::Bytes;
using ffpfixture::Part;

// One effect "Smack1": a constant force at bytes 28-55, a square wave at
// 56-83.
Bytes base() {
  // The bytes add up as 8 for the header, 20 for the effect record (16 of name, then the component
  // count) and 28 for each of two components: 84. The second component sits on several limits,
  // such as direction 35999, period 65535 and offset -10000, so those must still be accepted.
  return ffpfixture::project({{"Smack1",
                               {Part{1, 5, 120, 9000, 4500, -7000, 0, 0, 40},
                                Part{2, 0, 0xFFFFFFFF, 100, 35999, 10000, 65535, -10000, 0}}}});
}

TEST(EffectProject, EveryFieldIsRead) {
  const Bytes b = base();
  ASSERT_EQ(b.size(), 84u);
  FfProject* p = FFP_loadproject(b);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(FFP_effectcount(p), 1);
  FfEffectStructs* s = FFP_createeffects(p, "Smack1");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->count, 2u);
  const plat::EffectParams& a = s->params[0];
  EXPECT_EQ(a.type, plat::EffectType::Constant);
  EXPECT_EQ(a.attack_ms, 5u);
  EXPECT_EQ(a.duration_ms, 120u);
  EXPECT_EQ(a.gain, 9000u);
  EXPECT_EQ(a.direction, 4500);
  EXPECT_EQ(a.level, -7000);
  EXPECT_EQ(a.fade_ms, 40u);
  const plat::EffectParams& w = s->params[1];
  EXPECT_EQ(w.type, plat::EffectType::Square);
  // A duration of 0xFFFFFFFF stands for no end.
  EXPECT_EQ(w.duration_ms, plat::EFFECT_FOREVER);
  EXPECT_EQ(w.direction, 35999);
  EXPECT_EQ(w.period_ms, 65535u);
  EXPECT_EQ(w.offset, -10000);
  // Each use gets structures of its own.
  FfEffectStructs* t = FFP_createeffects(p, "Smack1");
  ASSERT_NE(t, nullptr);
  // Changing one set must not reach the other or the project, since callers adjust gain and
  // direction for each use.
  t->params[0].gain = 1;
  EXPECT_EQ(s->params[0].gain, 9000u);
  EXPECT_EQ(FFP_createeffects(p, "Smack2"), nullptr);
  // Names are compared with regard to case.
  EXPECT_EQ(FFP_createeffects(p, "smack1"), nullptr);
  EXPECT_EQ(FFP_createeffects(nullptr, "Smack1"), nullptr);
  FFP_releaseeffects(s);
  FFP_releaseeffects(t);
  FFP_releaseproject(p);

  // A name of all 16 bytes, conditions with their dead band and centre.
  const Bytes full = ffpfixture::project(
      {{"ABCDEFGHIJKLMNOP", {Part{5, 0, 0xFFFFFFFF, 10000, 0, -10000, 10000, 2500, 0}}}});
  p = FFP_loadproject(full);
  ASSERT_NE(p, nullptr);
  s = FFP_createeffects(p, "ABCDEFGHIJKLMNOP");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->params[0].type, plat::EffectType::Spring);
  // A spring keeps its dead band in the field where a wave has its period, and its centre in the
  // offset. The name above fills its 16 bytes with no zero at the end, so the reader may not look
  // for one.
  EXPECT_EQ(s->params[0].deadband, 10000u);
  EXPECT_EQ(s->params[0].offset, 2500);
  FFP_releaseeffects(s);
  FFP_releaseproject(p);
}

// Overwrites four bytes in place, lowest first: 10001 is 0x2711 and becomes 11 27 00 00. The
// caller must stay inside the array.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(EffectProject, ABrokenProjectIsRefusedWhole) {
  struct Break {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  // Each change breaks one rule of the project from base(). The offsets follow its layout: version
  // at 4, effect count at 6, name at 8 to 23, component count at 24, components at 28 and 56.
  // Within a component the gain is at +8, direction +12, level +16, period +20 and offset +24. So
  // 76 is the period of the square wave; 10001 there is fine for a wave but too much once byte 56
  // makes it a spring.
  const Break breaks[] = {
      {"short header", [](Bytes& b) { b.resize(7); }},
      {"empty", [](Bytes& b) { b.clear(); }},
      {"magic", [](Bytes& b) { b[0] = 'X'; }},
      {"version", [](Bytes& b) { b[4] = 2; }},
      {"no effects", [](Bytes& b) { b[6] = 0; }},
      {"too many effects", [](Bytes& b) { b[6] = 65; }},
      {"count beyond the records", [](Bytes& b) { b[6] = 2; }},
      {"bad name character", [](Bytes& b) { b[9] = '!'; }},
      {"bytes after the name", [](Bytes& b) { b[20] = 'X'; }},
      {"empty name", [](Bytes& b) { std::fill(b.begin() + 8, b.begin() + 24, 0); }},
      {"no components", [](Bytes& b) { b[24] = 0; }},
      {"five components", [](Bytes& b) { b[24] = 5; }},
      {"components beyond the end", [](Bytes& b) { b[24] = 3; }},
      {"reserved record byte", [](Bytes& b) { b[26] = 1; }},
      {"type 0", [](Bytes& b) { b[28] = 0; }},
      {"type 8", [](Bytes& b) { b[56] = 8; }},
      {"reserved component byte", [](Bytes& b) { b[29] = 1; }},
      {"gain", [](Bytes& b) { set32(b, 36, 10001); }},
      {"direction", [](Bytes& b) { set32(b, 40, 36000); }},
      {"level high", [](Bytes& b) { set32(b, 44, 10001); }},
      {"level low", [](Bytes& b) { set32(b, 44, static_cast<std::uint32_t>(-10001)); }},
      {"constant with a period", [](Bytes& b) { set32(b, 48, 10); }},
      {"constant with an offset", [](Bytes& b) { b[52] = 1; }},
      {"wave without a period", [](Bytes& b) { set32(b, 76, 0); }},
      {"period too long", [](Bytes& b) { set32(b, 76, 65536); }},
      {"offset", [](Bytes& b) { b[80] = 0x11; b[81] = 0x27; }},  // 10001
      {"spring dead band", [](Bytes& b) { b[56] = 5; set32(b, 76, 10001); }},
      {"trailing byte", [](Bytes& b) { b.push_back(0); }},
      {"cut component", [](Bytes& b) { b.pop_back(); }},
      {"named twice", [](Bytes& b) {
         // Appends a second copy of the whole effect record and raises the count, so the repeated
         // name is the only thing wrong. The copy is needed because a vector cannot insert a range
         // of its own elements.
         const Bytes again(b.begin() + 8, b.end());
         b.insert(b.end(), again.begin(), again.end());
         b[6] = 2;
       }},
  };
  std::vector<std::string> said;
  DEBUG_setsink([&](std::string_view t) { said.emplace_back(t); });
  for (const Break& x : breaks) {
    SCOPED_TRACE(x.what);
    // Starts from a fresh project every time, so that the breaks do not add up.
    Bytes b = base();
    x.change(b);
    said.clear();
    FfProject* p = FFP_loadproject(b);
    EXPECT_EQ(p, nullptr);
    // The pointer is null here, so releasing must accept null.
    FFP_releaseproject(p);
    ASSERT_FALSE(said.empty());
    // A refusal has to be reported as well as returned, and the first message must come from the
    // loader.
    EXPECT_NE(said[0].find("FFP_loadproject - "), std::string::npos) << said[0];
  }
  DEBUG_setsink(nullptr);
}

}  // namespace
