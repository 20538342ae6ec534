// A field with the ball: the 22 players of SimTest and the ball object in
// the field layer, free and still at the centre of the field.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "sim/ball.h"
#include "sim/contact.h"
#include "sim/pass.h"
#include "sim/playlog.h"
#include "tests/sim/sim_fixture.h"

class BallTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_NE(BALL_create(world.fieldlayer, nullptr), nullptr);
    SIMSEAM_takecalls();
  }
  static ObjMotion& bm() { return OBJ_motion(ballobject); }
  static void putball(std::int32_t x, std::int32_t y, std::int32_t z) {
    ballobject->x = UNITS(x);
    ballobject->y = UNITS(y);
    ballobject->z = UNITS(z);
    COLL_reposition(ballobject);
  }
  // A player at a spot, still, in his place in the collision list.
  static void putplayer(FieldPlayer* p, std::int32_t x, std::int32_t y) {
    SimWorld::place(p, x, y);
    COLL_reposition(p->model);
  }
  static std::vector<PlayLogEvent> logged() {
    std::vector<PlayLogEvent> out;
    for (int i = 0; i < EVT_count(); i++) out.push_back(*EVT_get(i));
    return out;
  }
  static std::vector<int> kinds() {
    std::vector<int> out;
    for (const PlayLogEvent& e : logged()) out.push_back(e.kind);
    return out;
  }
  // The recorded calls whose name starts with `prefix`.
  static std::vector<std::string> calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : SIMSEAM_takecalls())
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
};
