// The stadium scene over a builder that records what it is asked to make:
// the team pictures of the stands, end zones and midfield, the sky models,
// footing and field-mark zones by weather and roof, the sky effect and
// background, rain, snow and wind, the sky model's pulse, the grey-level
// texture's entry, and the fallbacks for team ids and stadium rows that
// lie outside their tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/buildkind.h"
#include "core/random.h"
#include "core/seams/scenemesh_seam.h"
#include "tests/support/season_context.h"
#include "league/season.h"
#include "frontend/femain.h"
#include "frontend/settings.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "match/camera.h"
#include "match/fieldmarks.h"
#include "match/savedgame.h"
#include "match/replayplay.h"
#include "match/stadium.h"
#include "render/3d/uniforms.h"
#include "render/3d/weather.h"
#include "render/objects.h"
#include "sim/motion.h"
#include "tests/league/league_fixture.h"
#include "tests/support/files_fixture.h"

namespace {

// ---- The recording builder ----
struct Made {
  std::vector<SceneModel> models;
  std::vector<WeatherCreate> effects;
  std::vector<std::array<int, 3>> backgrounds;
  std::vector<int> marks;
  std::vector<std::pair<const DisplayObject*, float>> scales;
  std::vector<std::string> notes;
  // The slots sit in a fixed array inside the one global recorder, so their addresses stay the
  // same when `made = Made{}` clears it. Tests rely on that when they compare scene pointers with
  // `&made.objects[0]`.
  std::array<DisplayObject, 16> objects{};
  std::size_t used = 0;
  // Models, effects, the ball and the sprite group draw from this one counter, so a slot number
  // tells the order of creation since the last clear. The seventeenth request gets null.
  DisplayObject* next() { return used < objects.size() ? &objects[used++] : nullptr; }
};
// The lambdas below capture nothing and reach the recorder by its name, so it has to be a global.
// A test that loops over cases assigns a fresh `Made{}` on each pass to count only that pass.
Made made;

// The entries are matched to the builder's members by position. Some share a signature, such as
// "loadsprites" and "closebank", so swapping those two would still compile and only the recorded
// notes would show it.
const SceneBuilder kRecorder = {
    [](DisplayLayer*, const SceneModel& m) {
      made.models.push_back(m);
      return made.next();
    },
    [](DisplayObject* o, float s) { made.scales.emplace_back(o, s); },
    [](DisplayLayer*, const WeatherCreate& c) {
      made.effects.push_back(c);
      return made.next();
    },
    [](int on) { made.marks.push_back(on); },
    [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { made.backgrounds.push_back({r, g, b}); },
    [](DisplayLayer*) {
      made.notes.push_back("ball");
      return made.next();
    },
    [](DisplayLayer*, DisplayLayer** nested) {
      *nested = nullptr;
      made.notes.push_back("group");
      return made.next();
    },
    []() -> TexHandle* {
      // Handing back null means the scene holds no grey texture after a build, which is why the
      // tests see no "freetexture" note on a second build.
      made.notes.push_back("greytexture");
      return nullptr;
    },
    [](TexHandle*) { made.notes.push_back("freetexture"); },
    []() { made.notes.push_back("loadsprites"); },
    [](int shadows, int player) { made.notes.push_back("detail " + std::to_string(shadows) + " " + std::to_string(player)); },
    [](const char* name, std::uint32_t index) -> std::uint16_t {
      made.notes.push_back(std::string("portraits ") + name + " " + std::to_string(index));
      // An arbitrary recognisable number: the portrait test expects `SCENE_portraitpack` to return
      // this same 5.
      return 5;
    },
    []() { made.notes.push_back("closebank"); },
};

// These are bits of a stadium row's flags and can be joined: `kWetCover | kLit` is 10. An unlit or
// uncovered stadium is simply one whose bit is clear.
constexpr std::uint8_t kSky = 1, kLit = 2, kWindCover = 4, kWetCover = 8;

class StadiumScene : public FilesTest {
 protected:
  // Saves the globals that the tests change, then puts the scene into one known state: exhibition
  // mode, stadium 2 by day, weather 0, Direct3D, teams 3 and 7, and a lit row with sky. Each test
  // states only what differs from this.
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    leaguetest::resetleague();
    // A roster file of 126 teams: team ids up to 125 are league teams, so
    // only 255 (and the ones above) are custom.
    put("rostdata.dat", leaguetest::smallleague(40).image());
    ASSERT_EQ(ROSTER_openfile("rostdata.dat"), 1);
    // The order matters, because `TearDown` reads these back by index: 0 mode, 1 stadium, 2 night,
    // 3 weather.
    saved_ = {FE_gamemode, matchstadium, matchnight, matchweather};
    savedsettings_ = usersettings;
    savedkind_ = buildkind;
    savedcamera_ = matchcamera;
    savedweek_ = seasonrec.week;
    savedsvgm_ = SVGM_record().valid;
    SCENE_reset();
    SCENEMESH_reset();
    made = Made{};
    SCENE_setbuilder(&kRecorder);
    FE_gamemode = FEMODE_EXHIBITION;
    matchstadium = 2;
    matchnight = 0;
    matchweather = 0;
    seasonrec.week = 0;
    SVGM_record().valid = 0;
    usersettings.detail = {0, 0, 0, 0, 0};
    buildkind = BuildKind::Direct3D;
    footing = 0x10000;
    windstrength = 0;
    team(0, 3);
    team(1, 7);
    // This default row has sky and lights but neither cover, so wind, rain and snow all take
    // effect unless a test sets another row.
    row(kSky | kLit, 7);
  }
  void TearDown() override {
    // Empties the scripted draws, so that a test which leaves some unused, or stops early on a
    // failed assertion, does not feed them to the next one.
    SYS_scriptrandrange({});
    SCENE_reset();
    SCENEMESH_reset();
    // `SCENE_backdrop` installs a zone table in the field-mark module. That is state outside the
    // scene, so it is taken out here.
    FMARK_setzones(nullptr, 0);
    FE_gamemode = saved_[0];
    matchstadium = saved_[1];
    matchnight = saved_[2];
    matchweather = saved_[3];
    usersettings = savedsettings_;
    buildkind = savedkind_;
    matchcamera = savedcamera_;
    seasonrec.week = savedweek_;
    SVGM_record().valid = savedsvgm_;
    // Footing and wind are not saved beforehand; they go back to the same fixed values that
    // `SetUp` gives them.
    footing = 0x10000;
    windstrength = 0;
    leaguetest::resetleague();
    FilesTest::TearDown();
  }
  static void team(int side, int number) { matchteams[side].info.number = static_cast<std::uint8_t>(number); }
  // The row of every stadium id the scene may ask for.
  static void row(std::uint8_t flags, std::uint16_t model = 7) {
    auto& rows = SCENEMESH_answers().rows;
    // Clearing first makes each call replace the whole table. Since every id then gets the same
    // row, a result cannot depend on which id the scene works out from stadium and night.
    rows.clear();
    for (int id = 0; id < STAD_ROWS; id++) rows.push_back({id, StadiumRow{model, flags}});
  }
  static std::vector<std::uint16_t> pictures(const SceneMesh* m) {
    return {m->record.pictures[0], m->record.pictures[1], m->record.pictures[2]};
  }
  // Matches part of a message, so tests need not repeat the full wording.
  bool diagnosed(const std::string& part) const {
    for (const std::string& d : diagnostics)
      if (d.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::uint16_t> saved_;
  UserSettings savedsettings_;
  BuildKind savedkind_{};
  GameCamera savedcamera_;
  std::uint8_t savedweek_ = 0;
  std::uint8_t savedsvgm_ = 0;
};

// ---- SCENE_build: the team pictures ----

TEST_F(StadiumScene, TeamPicturesOfTheStandsEndZonesAndMidfield) {
  struct Case {
    const char* what;
    // In the cases `seasons` is -1 when there is no franchise, while 0 is a franchise's first
    // value and is expected to behave like no franchise at all.
    int home, away, mode, week, seasons;
    std::uint16_t first, second, mid;  // first picture (record's "second") of each mesh
    std::uint16_t angle2;
    std::int32_t offset2;
    // True when the second mesh must point to the first as the one it shares with, which the cases
    // expect exactly when both show the same pictures.
    bool shares;
  };
  constexpr std::uint16_t kA = 0xC000, kB = 0xC001;
  // Pictures come in threes per team. Stands start at 1309 + 3 * team, so team 3 gives 1318;
  // midfield starts at 1720 + 3 * team, so 1729. Custom team 255 counts as 106, giving 1627 and
  // 2038. In season weeks 20 and 21 the second mesh takes the away team's set, 1309 + 21 = 1330,
  // even over a special end zone, and midfield leaves the team range.
  const Case cases[] = {
      {"plain exhibition", 3, 7, FEMODE_EXHIBITION, 0, -1, 1318, 1318, 1729, kB, -8448, true},
      {"special end zone", 1, 7, FEMODE_EXHIBITION, 0, -1, 1312, 1693, 1723, kA, -4224, false},
      {"last special end zone", 28, 7, FEMODE_EXHIBITION, 0, -1, 1393, 1717, 1804, kA, -4224, false},
      {"custom home team", 255, 7, FEMODE_EXHIBITION, 0, -1, 1627, 1627, 2038, kB, -8448, true},
      {"season week 19", 3, 7, FEMODE_SEASON, 19, -1, 1318, 1318, 1729, kB, -8448, true},
      {"season week 20", 3, 7, FEMODE_SEASON, 20, -1, 1318, 1330, 2107, kA, -4224, false},
      {"week 20 in a franchise", 3, 7, FEMODE_SEASON, 20, 1, 1318, 1330, 2110, kA, -4224, false},
      {"week 20, franchise season 0", 3, 7, FEMODE_SEASON, 20, 0, 1318, 1330, 2107, kA, -4224, false},
      {"season week 21", 3, 7, FEMODE_SEASON, 21, -1, 1318, 1330, 2104, kA, -4224, false},
      {"week 21 in a franchise", 3, 7, FEMODE_SEASON, 21, 2, 1318, 1330, 2110, kA, -4224, false},
      {"week 20 outside a season", 3, 7, FEMODE_EXHIBITION, 20, -1, 1318, 1318, 1729, kB, -8448, true},
      {"special home team in week 20", 1, 7, FEMODE_SEASON, 20, -1, 1312, 1330, 2107, kA, -4224, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCENEMESH_reset();
    row(kSky | kLit);
    team(0, c.home);
    team(1, c.away);
    // The season context is open only around the build and is closed before the first assertion
    // that can leave the test, so a failing case does not leave it open.
    SEASONCTX_start(c.week, c.seasons);
    FE_gamemode = static_cast<std::uint16_t>(c.mode);
    SCENE_build();
    SEASONCTX_end();
    const auto& m = SCENEMESH_meshes();
    // The size has to be asserted, not just expected, because the lines below index three meshes.
    ASSERT_EQ(m.size(), 3u);
    const std::uint16_t f = c.first, s = c.second, d = c.mid;
    EXPECT_EQ(pictures(m[0]), (std::vector<std::uint16_t>{f, static_cast<std::uint16_t>(f + 1), static_cast<std::uint16_t>(f + 2)}));
    EXPECT_EQ(pictures(m[1]), (std::vector<std::uint16_t>{s, static_cast<std::uint16_t>(s + 1), static_cast<std::uint16_t>(s + 2)}));
    EXPECT_EQ(pictures(m[2]), (std::vector<std::uint16_t>{d, static_cast<std::uint16_t>(d + 1), static_cast<std::uint16_t>(d + 2)}));
    EXPECT_EQ(m[0]->record.angle, 0);
    EXPECT_EQ(m[0]->offset, 4224);
    EXPECT_EQ(m[1]->record.angle, c.angle2);
    // A shared second mesh lies at -8448, twice the first mesh's 4224 and negative; one with its
    // own pictures lies at -4224, the mirror of the first.
    EXPECT_EQ(m[1]->offset, c.offset2);
    EXPECT_EQ(m[1]->shares, c.shares ? m[0] : nullptr);
    EXPECT_EQ(m[2]->record.angle, kA);
    EXPECT_EQ(m[2]->offset, 0);
  }
}

TEST_F(StadiumScene, MeshesAreLaidOutBuiltAndLitForTheWeather) {
  struct Case {
    int weather;
    std::uint8_t flags;
    int level;
  };
  // Weather 1 is rain, 2 wind and 3 snow. Lights lift rain from 102 to 255 but snow only from 153
  // to 191, and an unlit windy game is as bright as weather 0, at 178.
  for (const Case& c : {Case{0, kSky | kLit, 255}, Case{0, kSky, 178}, Case{2, kSky, 178}, Case{1, kLit, 255},
                        Case{1, 0, 102}, Case{3, kLit, 191}, Case{3, 0, 153}}) {
    SCOPED_TRACE(testing::Message() << "weather " << c.weather << " flags " << int(c.flags));
    SCENEMESH_reset();
    SCENEMESH_answers().gridobject = true;
    row(c.flags);
    matchweather = static_cast<std::uint16_t>(c.weather);
    // The level is checked twice: here straight from the function, and below as the value each of
    // the three meshes received.
    EXPECT_EQ(SCENE_lightlevel(c.weather, (c.flags & kLit) != 0), c.level);
    SCENE_build();
    const auto& m = SCENEMESH_meshes();
    ASSERT_EQ(m.size(), 3u);
    for (std::size_t i = 0; i < 3; i++) {
      EXPECT_EQ(m[i]->gridvalue, c.level) << i;
      EXPECT_EQ(m[i]->layout, 2) << i;
      EXPECT_EQ(m[i]->gridbuilt, i < 2) << i;  // the midfield mesh builds no vertex grid
    }
    EXPECT_EQ(m[0]->record.width, 1920);
    EXPECT_EQ(m[0]->record.height, 768);
    EXPECT_EQ(m[0]->record.tilewidth, 32);
    EXPECT_EQ(m[2]->record.width, 768);
    EXPECT_EQ(m[2]->record.height, 768);
    EXPECT_EQ(SCENEMESH_grid()->layout, 0);
    EXPECT_EQ(SCENEMESH_grid()->objectvalue, 2);
  }
}

TEST_F(StadiumScene, TeamIdsOutsideThePictureTableTakeTheCustomTeamsPictures) {
  // The custom team's place in the picture table is 106, three pictures per place, hence the 318
  // added below. Team 106 maps to itself, 120 and -1 fall back to it, and 0 stays a valid team.
  team(0, 120);  // a league team of the roster file, but with no pictures
  team(1, 106);
  SCENE_build();
  const auto& m = SCENEMESH_meshes();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0]->record.pictures[0], 1309 + 318);
  EXPECT_EQ(m[2]->record.pictures[0], 1720 + 318);
  EXPECT_TRUE(diagnosed("TEAM 120"));
  EXPECT_EQ(SCENE_teamnumber(106), 106);
  EXPECT_EQ(SCENE_teamnumber(0), 0);
  EXPECT_EQ(SCENE_teamnumber(-1), 106);
}

TEST_F(StadiumScene, AStadiumRowOutsideTheTableTakesRowZero) {
  // Only row 0 exists here, with a model number used nowhere else, so seeing 42 proves that the
  // fallback was taken.
  SCENEMESH_answers().rows = {{0, StadiumRow{42, kSky}}};
  matchstadium = 100;  // 140 at night: past the table's 120 rows
  matchnight = 1;
  SCENE_backdrop(nullptr);
  EXPECT_TRUE(diagnosed("NO STADIUM ROW 140"));
  ASSERT_FALSE(made.models.empty());
  EXPECT_EQ(made.models[0].model, 42u);
  EXPECT_EQ(made.models[1].model, 208u);  // row 0 is not lit
}

TEST_F(StadiumScene, BuildClosesTheBankAndRemakesTheGreyTexture) {
  SCENE_build();
  SCENE_build();
  // The recorder makes no texture, so the second build has none to free.
  EXPECT_EQ(made.notes, (std::vector<std::string>{"closebank", "greytexture", "closebank", "greytexture"}));
  EXPECT_EQ(SCENE_secondtexture(), nullptr);
}

// ---- SCENE_backdrop ----

TEST_F(StadiumScene, SkyModelFootingZonesAndOverlayByWeatherAndRoof) {
  struct Case {
    int weather;
    std::uint8_t flags;
    int sky;
    std::int32_t footing;
    int zones;
    bool overlay;
    std::array<int, 3> colour;
  };
  // A wet cover turns rain and snow back into weather 0: sky 208 and full footing. A wind cover
  // does not, so snow keeps 210 and 0xA000. Lights alone change the sky but not the footing, so
  // lit rain has sky 214 with 0xC000. The overlay is missing only for sky 212, unlit rain in the
  // open.
  const Case cases[] = {
      {0, 0, 208, 0x10000, 5, true, {125, 148, 114}},
      {0, kLit, 214, 0x10000, 1, true, {112, 141, 110}},
      {2, 0, 208, 0x10000, 5, true, {125, 148, 114}},
      {1, 0, 212, 0xC000, 5, false, {125, 136, 105}},
      {1, kLit, 214, 0xC000, 1, true, {112, 141, 110}},
      {1, kWetCover, 208, 0x10000, 5, true, {125, 148, 114}},
      {1, kWetCover | kLit, 214, 0x10000, 1, true, {112, 141, 110}},
      {3, 0, 210, 0xA000, 5, true, {125, 148, 130}},
      {3, kLit, 216, 0xA000, 5, true, {174, 198, 192}},
      {3, kWetCover, 208, 0x10000, 5, true, {125, 148, 114}},
      {3, kWindCover, 210, 0xA000, 5, true, {125, 148, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weather " << c.weather << " flags " << int(c.flags));
    SCENEMESH_reset();
    made = Made{};
    row(c.flags, 7);
    matchweather = static_cast<std::uint16_t>(c.weather);
    // A value that no case expects, so a backdrop that failed to write the footing would be
    // noticed even where the answer is the usual 0x10000.
    footing = 0x1234;
    SCENE_backdrop(nullptr);
    EXPECT_EQ(SCENE_objects().skymodel, c.sky);
    EXPECT_EQ(footing, c.footing);
    EXPECT_EQ(FMARK_zonecount(), c.zones);
    int count = 0;
    // Compares addresses: the installed zones must be the sky's own table, not a copy with equal
    // contents.
    EXPECT_EQ(FMARK_zones(), SCENE_zonetable(c.sky, &count));
    const auto& m = SCENEMESH_meshes();
    ASSERT_EQ(m.size(), c.overlay ? 2u : 1u);
    // The backdrop is made after the overlay, so it is the last mesh whether or not there is an
    // overlay.
    const SceneMesh* backdrop = m.back();
    EXPECT_EQ(pictures(backdrop), (std::vector<std::uint16_t>{9999, 0, 0}));
    EXPECT_EQ(backdrop->record.flags, 0);
    EXPECT_EQ((std::array<int, 3>{backdrop->record.colour[0], backdrop->record.colour[1], backdrop->record.colour[2]}), c.colour);
    EXPECT_EQ(SCENE_objects().backdrop, backdrop);
    if (c.overlay) {
      EXPECT_EQ(SCENE_objects().overlay, m[0]);
      EXPECT_EQ(m[0]->record.flags, 1);
      EXPECT_EQ(m[0]->layout, 0);
      EXPECT_TRUE(m[0]->shown);
    } else {
      EXPECT_EQ(SCENE_objects().overlay, nullptr);
    }
    ASSERT_EQ(made.models.size(), 3u);
    EXPECT_EQ(made.models[1].model, static_cast<std::uint32_t>(c.sky));
    // The sky is a pair of models with neighbouring numbers, for example 208 and 209; only the
    // first number selects a zone table.
    EXPECT_EQ(made.models[2].model, static_cast<std::uint32_t>(c.sky + 1));
  }
}

TEST_F(StadiumScene, StadiumAndSkyModelsFollowTheDetailSettings) {
  struct Case {
    std::uint8_t stadium, sky2;
    std::uint32_t model;
    std::uint8_t skyflags;
  };
  // All four combinations are run to show that the two settings act apart: `detail[1]` swaps the
  // stadium model from the row's 7 to 88, and `detail[4]` clears flag 2 on the first sky model.
  for (const Case& c : {Case{0, 0, 7, 2}, Case{1, 0, 88, 2}, Case{0, 1, 7, 0}, Case{1, 1, 88, 0}}) {
    made = Made{};
    usersettings.detail[1] = c.stadium;  // byte 20
    usersettings.detail[4] = c.sky2;     // byte 23
    matchweather = 3;
    row(kSky, 7);
    SCENE_backdrop(nullptr);
    ASSERT_EQ(made.models.size(), 3u);
    const SceneModel& st = made.models[0];
    const SceneModel& sky = made.models[1];
    const SceneModel& sky2 = made.models[2];
    EXPECT_EQ(st.model, c.model);
    EXPECT_EQ(st.flags, 0);  // one texture unit: never the second stage
    EXPECT_EQ(st.scale, -1.0f);
    EXPECT_EQ(st.position, 8 << 16);
    EXPECT_EQ(st.instance, 8);
    EXPECT_EQ(sky.flags, c.skyflags);
    EXPECT_EQ(sky.instance, 12);
    EXPECT_EQ(sky.position, 16 << 16);
    EXPECT_TRUE(sky.pulse);
    EXPECT_EQ(sky.clearflags, 32u);
    EXPECT_EQ(sky.level, -1);
    EXPECT_EQ(sky2.instance, 10);
    EXPECT_EQ(sky2.flags, 0);
    EXPECT_FALSE(sky2.pulse);
    EXPECT_EQ(sky2.level, 153);  // snow, not lit
    EXPECT_EQ(sky2.clearflags, 32u);
    EXPECT_EQ(SCENE_backdropobject(), SCENE_objects().stadium);
  }
}

TEST(StadiumZones, TablesOfTheFiveSkies) {
  int n = 0;
  // 214 makes no mark anywhere.
  const FieldMarkZone* z = SCENE_zonetable(214, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(z[0].halfwidth, 400);
  EXPECT_EQ(z[0].halflength, 960);
  EXPECT_EQ(z[0].choices[0].slot, 255);
  // The others: midfield circle first with no mark, and the zone-3 length.
  struct Case {
    int sky, length3;
    std::uint8_t endslot;
  };
  for (const Case& c : {Case{208, 880, 1}, Case{210, 880, 5}, Case{212, 800, 3}, Case{216, 880, 7}}) {
    SCOPED_TRACE(c.sky);
    z = SCENE_zonetable(c.sky, &n);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(z[0].halfwidth, 96);
    EXPECT_EQ(z[0].halflength, 0);
    for (int i = 0; i < z[0].count; i++) EXPECT_EQ(z[0].choices[i].slot, 255);
    EXPECT_EQ(z[1].y, 480);
    EXPECT_EQ(z[2].y, -480);
    EXPECT_EQ(z[1].choices[0].slot, c.endslot);
    EXPECT_EQ(z[1].choices[0].threshold, 127);
    EXPECT_EQ(z[3].halflength, c.length3);
    for (int i = 0; i < 5; i++) {
      EXPECT_EQ(z[i].flags, 1);
      EXPECT_LE(z[i].count, 4);
      // Thresholds must rise strictly within a zone; two equal ones would fail.
      for (int k = 1; k < z[i].count; k++) EXPECT_GT(z[i].choices[k].threshold, z[i].choices[k - 1].threshold);
    }
  }
  // 209 is the second model of a sky pair and has no table. The count must be written as well: `n`
  // still holds 5 from the loop, so a lookup that returned null without touching it would fail.
  EXPECT_EQ(SCENE_zonetable(209, &n), nullptr);
  EXPECT_EQ(n, 0);
}

// ---- SCENE_weatherscene ----

TEST_F(StadiumScene, SkyKindAndBackgroundByWeatherAndNight) {
  struct Case {
    int weather, night;
    BuildKind kind;
    int sky;
    std::array<int, 3> background;
  };
  // By day the entry is 35 + weather, or 42 + weather in the Software build, so its snow is 45. At
  // night Direct3D and Glide3 use 39 for weathers 0 and 2 and 40 for 1 and 3, while Software has
  // the single entry 46.
  const Case cases[] = {
      {0, 0, BuildKind::Direct3D, 35, {140, 173, 222}}, {1, 0, BuildKind::Direct3D, 36, {49, 49, 57}},
      {2, 0, BuildKind::Glide3, 37, {148, 164, 215}},   {3, 0, BuildKind::Direct3D, 38, {181, 198, 198}},
      {0, 1, BuildKind::Direct3D, 39, {0, 0, 0}},       {2, 1, BuildKind::Direct3D, 39, {0, 0, 0}},
      {1, 1, BuildKind::Direct3D, 40, {13, 14, 33}},    {3, 1, BuildKind::Glide3, 40, {13, 14, 33}},
      {0, 0, BuildKind::Software, 42, {173, 214, 239}}, {1, 0, BuildKind::Software, 43, {115, 123, 140}},
      {2, 0, BuildKind::Software, 44, {206, 206, 198}}, {3, 0, BuildKind::Software, 45, {198, 198, 206}},
      {3, 1, BuildKind::Software, 46, {66, 41, 8}},     {0, 1, BuildKind::Software, 46, {66, 41, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weather " << c.weather << " night " << c.night << " kind " << int(c.kind));
    made = Made{};
    matchweather = static_cast<std::uint16_t>(c.weather);
    matchnight = static_cast<std::uint16_t>(c.night);
    buildkind = c.kind;
    SCENE_weatherscene(nullptr);
    ASSERT_EQ(made.effects.size(), 1u);
    EXPECT_EQ(made.effects[0].entry, c.sky);
    EXPECT_EQ(made.effects[0].kind, GRIDFX_CLOUDS);
    ASSERT_EQ(made.backgrounds.size(), 1u);
    EXPECT_EQ(made.backgrounds[0], c.background);
    EXPECT_EQ(SCENE_objects().skyeffect, &made.objects[0]);
  }
}

TEST_F(StadiumScene, AStadiumWithoutSkyHasABlackBackgroundAndNoEffect) {
  // Without the sky bit, rain by day gives black instead of its usual 49, 49, 57, so the roof
  // decides before the weather does.
  row(kLit);
  matchweather = 1;
  SCENE_weatherscene(nullptr);
  EXPECT_TRUE(made.effects.empty());
  EXPECT_EQ(made.backgrounds, (std::vector<std::array<int, 3>>{{0, 0, 0}}));
  EXPECT_EQ(SCENE_objects().skyeffect, nullptr);
}

// ---- SCENE_weatherfx ----

TEST_F(StadiumScene, RainSnowAndWindByRoof) {
  struct Case {
    int weather;
    std::uint8_t flags;
    BuildKind kind;
    int effect;  // entry, -1 none
    int gridkind, option;
    std::uint16_t wind;  // after, from 1234 with random(221) giving 100
    bool loaded;
  };
  // The wet cover stops rain and snow but not the wind draw, and the wind cover does the reverse.
  // A drawn wind is 443 plus the random number, so a draw of 100 gives 543.
  const Case cases[] = {
      {1, 0, BuildKind::Direct3D, 41, GRIDFX_RAIN, 0, 1234, false},
      {1, kWindCover, BuildKind::Direct3D, 41, GRIDFX_RAIN, 0, 1234, false},
      {1, kWetCover, BuildKind::Direct3D, -1, 0, 0, 1234, false},
      {1, 0, BuildKind::Software, 48, GRIDFX_RAIN, 0, 1234, false},
      {3, 0, BuildKind::Direct3D, 55, GRIDFX_SNOW, 4, 1234, false},
      {3, kWetCover, BuildKind::Direct3D, -1, 0, 0, 1234, false},
      {3, 0, BuildKind::Software, 49, GRIDFX_SNOW, 4, 1234, false},
      {2, 0, BuildKind::Direct3D, -1, 0, 0, 543, false},
      {2, kWetCover, BuildKind::Direct3D, -1, 0, 0, 543, false},
      {2, kWindCover, BuildKind::Direct3D, -1, 0, 0, 1234, false},
      {2, 0, BuildKind::Direct3D, -1, 0, 0, 1234, true},  // a continued saved game keeps its wind
      {0, 0, BuildKind::Direct3D, -1, 0, 0, 1234, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weather " << c.weather << " flags " << int(c.flags) << " kind " << int(c.kind));
    made = Made{};
    row(c.flags);
    matchweather = static_cast<std::uint16_t>(c.weather);
    buildkind = c.kind;
    SVGM_record().valid = c.loaded ? 1 : 0;
    usersettings.detail[2] = 1;  // byte 21
    // 1234 lies outside the drawable range of 443 to 663, so an untouched wind cannot be mistaken
    // for a new one.
    windstrength = 1234;
    SYS_scriptrandrange({100});
    SCENE_weatherfx();
    // Cases that draw no wind leave the scripted 100 unused, so it is removed before the next
    // pass.
    SYS_scriptrandrange({});
    EXPECT_EQ(windstrength, c.wind);
    if (c.effect < 0) {
      EXPECT_TRUE(made.effects.empty());
      EXPECT_TRUE(made.marks.empty());
      EXPECT_EQ(SCENE_objects().weatherfx[0], nullptr);
      // The wind was already checked above, so cases without an effect still test it; only the
      // effect checks are skipped.
      continue;
    }
    ASSERT_EQ(made.effects.size(), 1u);
    EXPECT_EQ(made.effects[0].entry, c.effect);
    EXPECT_EQ(made.effects[0].kind, c.gridkind);
    EXPECT_EQ(made.effects[0].option, c.option);
    EXPECT_EQ(made.marks, std::vector<int>{1});
    EXPECT_EQ(SCENE_objects().weatherfx[0], &made.objects[0]);
  }
}

TEST_F(StadiumScene, WindOfAWindyGameSpansItsRange) {
  matchweather = 2;
  // The smallest and largest results of `random(221)`, 0 and 220, give both ends: 443 and 663.
  for (const auto& [draw, wind] : {std::pair{0u, 443}, std::pair{220u, 663}}) {
    SYS_scriptrandrange({draw});
    SCENE_weatherfx();
    EXPECT_EQ(windstrength, wind);
  }
}

// ---- The pulse of the first sky model ----

TEST(StadiumPulse, ScaleFromTheSineOfTheYaw) {
  struct Case {
    std::int32_t s;
    float scale;
  };
  // The sine is a fraction of 65536. The samples fit -(1 + s) up to s = 0.8, where 52429 gives
  // -1.8, and then a line eleven times as steep down to -4 at s = 1. So 58982, or 0.9, gives -(1.8
  // + 1.1) = -2.9.
  for (const Case& c : {Case{0, -1.0f}, Case{52429, -1.8f}, Case{65536, -4.0f}, Case{32768, -1.5f}, Case{58982, -2.9f}}) {
    SCOPED_TRACE(c.s);
    EXPECT_NEAR(SCENE_pulsescale(c.s), c.scale, 0.001f);
  }
}

TEST_F(StadiumScene, SetModelPulseScalesByTheReplayCamerasYaw) {
  // The match camera looks a quarter turn away from the replay camera,
  // which alone decides the scale.
  DisplayObject object{};
  // The fixture restores the match camera but not the replay camera. This guard resets the replay
  // on every way out, including a failed assertion inside the loop.
  struct Restore {
    ~Restore() { RPLY_playreset(); }
  } restore;
  // A full turn is 4096. At 3072 the sine is -1, yet the scale is again -4, so its sign does not
  // count. Reading the match camera by mistake would give -4 at yaw 0, where -1 is expected.
  for (const auto& [yaw, scale] : {std::pair{0, -1.0f}, std::pair{1024, -4.0f}, std::pair{2048, -1.0f}, std::pair{3072, -4.0f}}) {
    made = Made{};
    RPLY_camera().angles[2] = static_cast<std::uint16_t>(yaw);
    matchcamera.angles[2] = static_cast<std::uint16_t>(yaw + 1024);
    setmodelpulse(&object);
    ASSERT_EQ(made.scales.size(), 1u);
    EXPECT_EQ(made.scales[0].first, &object);
    EXPECT_NEAR(made.scales[0].second, scale, 0.01f) << yaw;
  }
}

// ---- Ball, uniforms, sprites and portraits ----

TEST_F(StadiumScene, TeamDecorSpritesAndPortraits) {
  // The first and fourth settings get different values, so the "detail 1 3" note shows which goes
  // where: shadows come from `detail[3]` and the player detail from `detail[0]`.
  usersettings.detail = {3, 0, 0, 1, 0};
  SCENE_teamdecor(nullptr);
  SCENE_sprites(nullptr);
  SCENE_portraits();
  EXPECT_EQ(made.notes, (std::vector<std::string>{"ball", "loadsprites", "group", "detail 1 3", "portraits portrait.dat 22584"}));
  EXPECT_EQ(MDL_uniformsloaded(), 0) << "no model archive open: no uniforms";
  // The ball is the first object asked for, so it holds slot 0; the sprite group takes the next
  // one.
  EXPECT_EQ(SCENE_objects().ball, &made.objects[0]);
  EXPECT_EQ(SCENE_portraitpack(), 5);
  made = Made{};
  buildkind = BuildKind::Software;
  SCENE_portraits();
  EXPECT_EQ(made.notes, (std::vector<std::string>{"portraits portr_sr.dat 22584"}));
}

TEST_F(StadiumScene, TheSoftwareProgramsMeshesTakeDrawOrders26To30) {
  buildkind = BuildKind::Software;
  SCENE_build();
  SCENE_backdrop(nullptr);
  const auto& m = SCENEMESH_meshes();
  // Both calls add to the same mesh list because nothing resets it between them: three from the
  // build, then overlay and backdrop. In weather 0 the overlay exists, which makes five.
  ASSERT_EQ(m.size(), 5u);
  for (std::size_t i = 0; i < 5; i++) {
    EXPECT_EQ(m[i]->record.order, 26 + i);
    EXPECT_EQ(m[i]->record.softflags, 3);
  }
  SCENEMESH_reset();
  buildkind = BuildKind::Direct3D;
  SCENE_build();
  for (const SceneMesh* mesh : SCENEMESH_meshes()) EXPECT_EQ(mesh->record.order, 0);
}

// ---- The grey-level texture's entry, byte by byte ----

TEST(StadiumGreyTexture, EntryOfExactly65546Bytes) {
  // Head: u32 65536, u16 width 256, u16 height 256, u16 bits 8; then the pixels.
  std::vector<std::uint8_t> entry = {0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x08, 0x00};
  // Multiplying by 7 gives neighbouring pixels different values, so a copy that starts a byte too
  // early or late is caught. The last one wraps to 249.
  for (int i = 0; i < 65536; i++) entry.push_back(static_cast<std::uint8_t>(i * 7));
  ASSERT_EQ(entry.size(), SCENE_GREYBYTES);
  // The buffer is filled with 0xEE so that untouched pixels can be told from copied ones; pixel 1
  // of a good entry is 7.
  std::vector<std::uint8_t> pixels(65536, 0xEE);
  std::span<std::uint8_t, 65536> out(pixels);
  ASSERT_EQ(SCENE_greypixels(entry, out), 1);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 7);
  EXPECT_EQ(pixels[65535], static_cast<std::uint8_t>(65535 * 7));

  struct Bad {
    const char* what;
    std::size_t size;
    std::size_t at;
    std::uint8_t value;
  };
  // Each case spoils one thing in a good entry. Numbers are stored low byte first: setting byte 4
  // to 1 makes the width 0x0101, or 257, and clearing byte 7 makes the height 0.
  for (const Bad& b : {Bad{"one byte short", SCENE_GREYBYTES - 1, 0, 0}, Bad{"one byte over", SCENE_GREYBYTES + 1, 0, 0},
                       Bad{"empty", 0, 0, 0}, Bad{"width 257", SCENE_GREYBYTES, 4, 1}, Bad{"height 0", SCENE_GREYBYTES, 7, 0},
                       Bad{"16 bits", SCENE_GREYBYTES, 8, 16}}) {
    SCOPED_TRACE(b.what);
    std::vector<std::uint8_t> e = entry;
    e.resize(b.size);
    // An offset of 0 means that no byte is changed and only the size is wrong.
    if (b.at && b.at < e.size()) e[b.at] = b.value;
    std::fill(pixels.begin(), pixels.end(), 0xEE);
    EXPECT_EQ(SCENE_greypixels(e, out), 0);
    // A refused entry must leave the output as it was, not just return 0.
    EXPECT_EQ(pixels[1], 0xEE);
  }
}

}  // namespace
