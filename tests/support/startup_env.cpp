// Every test program reaches the layers above the field as the game's
// programs do: their start-up fills the field's table of presentation
// routines and the season week's team loader before anything runs.
#include <gtest/gtest.h>

#include "gamemenus/teamload.h"
#include "match/fieldshow.h"

namespace {
class StartupEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    GAME_installpresentation();
    PRE_install();
  }
};

[[maybe_unused]] ::testing::Environment* const startupenvironment =
    ::testing::AddGlobalTestEnvironment(new StartupEnvironment);
}  // namespace
