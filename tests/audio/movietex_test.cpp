// The movie-in-texture object over the media player stand-in: quads per
// tile scaled to the screen rectangle and shown upside down (frames come
// bottom row first), a null file playing nothing, frames uploaded only
// when a new one came, the end routine run from a frame pull, and the
// player stopped when the object goes.
#include "audio/movietex.h"
#include "audio/sndoutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/appstate.h"
#include "core/hardware.h"
#include "platform/clock.h"
#include "platform/mediaplay.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "render/images/palobject.h"
#include "platform/window.h"
#include "tests/audio/engine_fixture.h"
#include "tests/support/files_fixture.h"

namespace {

constexpr std::int32_t kF = 0x10000;

int movieends = 0;
void countmovieend() { movieends++; }

class MovieTextures : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    PIXF_initpalettes();
    renderertype = 3;
    ASSERT_EQ(TEX_init(TEX_BUDGET), 1);
    ASSERT_EQ(TEX_restore(), 1);
    ASSERT_EQ(PRIM_init(), 1);
    table_ = PRIM_createtable(64, 14);
    view_ = View{};
    view_.table = table_;
    currentview = &view_;
    config_ = frontendconfig;
    DSVID_installclass(&config_);
    ASSERT_EQ(OBJ_init(&config_), 1);
    layer_ = OBJ_createlayer(0, 0, nullptr);
    movieends = 0;
    plat::media_setlength(1000);
  }
  void TearDown() override {
    OBJ_shutdown();
    PRIM_destroytable(table_);
    PRIM_shutdown();
    currentview = nullptr;
    TEX_shutdown();
    PIXF_freepalettes();
    plat::media_setlength(5000);
    FilesTest::TearDown();
  }
  // Runs the object's draw routine as its pass-2 callback does, into a
  // fresh table, and returns the packets it queued.
  std::vector<PktTexQuad*> draw(DisplayObject* o) {
    PRIM_destroytable(table_);
    table_ = PRIM_createtable(64, 14);
    view_.table = table_;
    DSVID_objrender(o, table_);
    for (DrawCallback* c = table_->passes[2].callbacks; c; c = c->next) c->routine(c->data);
    std::vector<PktTexQuad*> out;
    for (std::int32_t b = static_cast<std::int32_t>(table_->bucketcount) - 1; b >= 0; b--)
      for (PrimPacket* p = table_->buckets[b]; p && p->pnext; p = p->pnext) {
        EXPECT_EQ(p->ptype, 17);
        out.push_back(PRIM_as<PktTexQuad>(p));
      }
    return out;
  }

  OrderingTable* table_ = nullptr;
  View view_{};
  DisplayConfig config_{};
  DisplayLayer* layer_ = nullptr;
};

TEST_F(MovieTextures, EachTileIsAQuadScaledToTheRectangleAndShownUpsideDown) {
  struct Row {
    std::int32_t moview, movieh, x, y, w, h;
  };
  const Row rows[] = {{320, 240, 62, 163, 320, 240}, {320, 240, 0, 0, 640, 480}, {160, 120, 10, 20, 100, 50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.w);
    MovieRecord record{nullptr, r.x, r.y, r.moview, r.movieh, nullptr};
    DisplayObject* o = OBJ_create(layer_, DSVID_CLASS, &record);
    ASSERT_NE(o, nullptr);
    MovieTexture* m = DSVID_instance(o);
    DSVID_placequads(m, r.w, r.h, r.x, r.y);
    const std::vector<PktTexQuad*> quads = draw(o);
    ASSERT_EQ(quads.size(), m->quadcount);
    // The quads tile the rectangle: their areas add up to it (each side
    // rounded toward zero) and every corner lies inside it.
    std::int64_t area = 0;
    for (const PktTexQuad* q : quads) {
      const PrimTexPoint* t = q->t;
      EXPECT_EQ(t[0].y, t[1].y);
      EXPECT_EQ(t[2].y, t[3].y);
      EXPECT_EQ(t[0].x, t[3].x);
      EXPECT_EQ(t[1].x, t[2].x);
      EXPECT_GE(t[0].x, r.x * kF);
      EXPECT_LE(t[1].x, (r.x + r.w) * kF);
      EXPECT_GE(t[0].y, r.y * kF);
      EXPECT_LE(t[2].y, (r.y + r.h) * kF);
      EXPECT_EQ(t[0].z, 600 * kF);
      // The top edge takes the tile's last texel row.
      EXPECT_GT(t[0].v, t[3].v);
      EXPECT_EQ(t[0].v, t[1].v);
      EXPECT_LT(t[0].u, t[1].u);
      area += static_cast<std::int64_t>(t[1].x - t[0].x) / kF * ((t[2].y - t[1].y) / kF);
    }
    EXPECT_NEAR(static_cast<double>(area), static_cast<double>(r.w) * r.h, (r.w + r.h) * 2.0);
    OBJ_destroy(layer_, o);
  }
}

TEST_F(MovieTextures, ANullFilePlaysNothingAndABadSizeMakesNoTiles) {
  MovieRecord none{nullptr, 0, 0, 64, 32, countmovieend};
  DisplayObject* o = OBJ_create(layer_, DSVID_CLASS, &none);
  MovieTexture* m = DSVID_instance(o);
  EXPECT_EQ(m->playing, 0);
  EXPECT_EQ(m->session, nullptr);
  plat::clock_advance(5000);
  EXPECT_EQ(draw(o).size(), m->quadcount);
  EXPECT_EQ(movieends, 0);

  for (std::int32_t bad : {0, -16, 4096}) {
    MovieRecord record{"cinema/none.mpg", 0, 0, bad, 32, countmovieend};
    DisplayObject* b = OBJ_create(layer_, DSVID_CLASS, &record);
    MovieTexture* bm = DSVID_instance(b);
    EXPECT_EQ(bm->tiles, nullptr);
    EXPECT_EQ(bm->session, nullptr);
    EXPECT_TRUE(draw(b).empty());
    OBJ_destroy(layer_, b);
  }
  EXPECT_TRUE(said("does not fit the screen"));
}

TEST_F(MovieTextures, AMissingFileEndsAtTheFirstPull) {
  MovieRecord record{"cinema/absent.mpg", 0, 0, 64, 32, countmovieend};
  DisplayObject* o = OBJ_create(layer_, DSVID_CLASS, &record);
  EXPECT_EQ(DSVID_instance(o)->playing, 1);
  EXPECT_EQ(movieends, 0) << "the end routine never runs inside the creation";
  draw(o);
  EXPECT_EQ(movieends, 1);
  draw(o);
  EXPECT_EQ(movieends, 1) << "once only";
}

TEST_F(MovieTextures, APresentFileUploadsOnlyNewFramesAndEndsAfterItsLength) {
  put("cinema/show.mpg", {1, 2, 3});
  MovieRecord record{"cinema/show.mpg", 0, 0, 64, 32, countmovieend};
  DisplayObject* o = OBJ_create(layer_, DSVID_CLASS, &record);
  MovieTexture* m = DSVID_instance(o);
  ASSERT_TRUE(plat::media_found(m->session));
  const TexHandle* tile = m->tiles->tiles[0];
  auto page = [&] {
    std::span<std::uint8_t> p = TEX_pagepixels(tile->page);
    return std::vector<std::uint8_t>(p.begin(), p.end());
  };
  const std::vector<std::uint8_t> blank = page();
  draw(o);
  const std::vector<std::uint8_t> first = page();
  EXPECT_NE(first, blank) << "the first frame is uploaded";
  // Within the same 33 ms nothing new comes, and the page is left alone.
  std::span<std::uint8_t> live = TEX_pagepixels(tile->page);
  std::memset(live.data(), 0, live.size());
  draw(o);
  EXPECT_EQ(page(), std::vector<std::uint8_t>(live.size(), 0));
  plat::clock_advance(100);
  draw(o);
  EXPECT_NE(page(), std::vector<std::uint8_t>(live.size(), 0));
  // Paused, the movie keeps its place.
  DSVID_operation(m, plat::MEDIA_PAUSE);
  const std::uint32_t at = plat::media_position(m->session);
  plat::clock_advance(2000);
  EXPECT_EQ(plat::media_position(m->session), at);
  draw(o);
  EXPECT_EQ(movieends, 0);
  DSVID_operation(m, plat::MEDIA_PAUSE);
  plat::clock_advance(1000);
  draw(o);
  EXPECT_EQ(movieends, 1);
}

TEST_F(MovieTextures, SearchesMoveFourTimesAsFastAndStopAtTheStart) {
  put("cinema/show.mpg", {1});
  MovieRecord record{"cinema/show.mpg", 0, 0, 32, 32, countmovieend};
  DisplayObject* o = OBJ_create(layer_, DSVID_CLASS, &record);
  MovieTexture* m = DSVID_instance(o);
  plat::clock_advance(100);
  DSVID_operation(m, plat::MEDIA_FORWARD);
  plat::clock_advance(100);
  EXPECT_EQ(plat::media_position(m->session), 500u);
  DSVID_operation(m, plat::MEDIA_BACKWARD);
  plat::clock_advance(1000);
  EXPECT_EQ(plat::media_position(m->session), 0u);
  DSVID_operation(m, plat::MEDIA_NORMAL);
  plat::clock_advance(10);
  EXPECT_EQ(plat::media_position(m->session), 10u);
}

TEST_F(MovieTextures, FreeingStopsThePlayerWithoutCallingTheEnd) {
  // The sound output runs (over the stand-in library), so its pause shows.
  soundtest::usefakelib();
  soundtest::openwindow();
  ASSERT_EQ(SND_init(0x808, -1), 0);
  put("cinema/show.mpg", {1});
  MovieRecord record{"cinema/show.mpg", 0, 0, 32, 32, countmovieend};
  DisplayObject* o = OBJ_create(layer_, DSVID_CLASS, &record);
  draw(o);
  EXPECT_EQ(SND_ispaused(), 1) << "a playing movie pauses the sound output";
  OBJ_destroy(layer_, o);
  plat::clock_advance(5000);
  EXPECT_EQ(movieends, 0);
  // Freeing leaves the sound paused: whoever started the movie resumes it.
  EXPECT_EQ(SND_ispaused(), 1);
  SND_resumeoutput();
  // Restarting a file in a live object opens it afresh.
  DisplayObject* again = OBJ_create(layer_, DSVID_CLASS, &record);
  MovieTexture* m = DSVID_instance(again);
  plat::clock_advance(600);
  DSVID_playfile("cinema/show.mpg", m);
  DSVID_operation(m, plat::MEDIA_PLAY);
  EXPECT_EQ(plat::media_position(m->session), 0u);
  SND_resumeoutput();
  OBJ_destroy(layer_, again);
  soundtest::closeall();
  appfocushook = nullptr;
}

}  // namespace
