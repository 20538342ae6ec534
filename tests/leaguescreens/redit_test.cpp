/*
 * Checks that class 15 of both display configurations has its pool of 4 and size of 20, that
 * installing the roster editor's handlers changes row 15 but neither its pool nor row 14, and that
 * the sound id mapping returns its input.
 */
#include <gtest/gtest.h>

#include <climits>

#include "audio/aud.h"
#include "leaguescreens/redit.h"
#include "render/objects.h"

namespace {

TEST(RosterEditorClass, BothClassTablesHoldClassFifteenWithItsPoolAndSize) {
  for (const DisplayConfig* config : {&frontendconfig, &ingameconfig}) {
    EXPECT_EQ(config->rows[15].max, 4u);
    EXPECT_EQ(config->rows[15].size, 20u);
  }
  // Installing writes into the configuration it is given, so a copy keeps the shared table
  // unchanged.
  DisplayConfig copy = ingameconfig;
  REDIT_installclass(&copy);
  EXPECT_EQ(copy.rows[15].init, REDIT_class15init);
  EXPECT_EQ(copy.rows[15].free, REDIT_class15free);
  EXPECT_EQ(copy.rows[15].update, REDIT_class15idle);
  EXPECT_EQ(copy.rows[15].render, REDIT_class15draw);
  EXPECT_EQ(copy.rows[15].max, 4u) << "the pool stays the table's";
  EXPECT_EQ(copy.rows[14].init, ingameconfig.rows[14].init) << "no other row changes";
  REDIT_installclass(nullptr);
}

TEST(RosterEditorClass, TheSoundIdMappingGivesEveryIdBack) {
  for (const std::int32_t v : {-1, 0, 1, 640, INT32_MAX, INT32_MIN}) EXPECT_EQ(REDIT_stub(v), v);
}

}  // namespace
