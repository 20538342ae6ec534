// Every test program reaches the match presentation from the field as the
// game's programs do: their start-up fills the simulation's table of
// presentation routines before anything runs.
#include <gtest/gtest.h>

#include "match/fieldshow.h"

namespace {
class PresentationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { GAME_installpresentation(); }
};

[[maybe_unused]] ::testing::Environment* const presentationenvironment =
    ::testing::AddGlobalTestEnvironment(new PresentationEnvironment);
}  // namespace
