// Model entries and model objects: the format checked field by field on
// fixtures written from the format's table, the preparation at load, the
// near-plane split, opacity, culling, shared and cloned data, and objects
// that cannot get their memory.
#include "render/3d/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/gmem.h"
#include "render/3d/modeldata.h"
#include "render/textures/texman.h"
#include "tests/render/3d/scene_fixture.h"

namespace {

using namespace scene3d;

// One triangle as a test writes it: material 0 or 1, then the indices of its three corners. The
// order of the corners sets the way it faces.
struct Tri {
  std::uint32_t material;
  std::uint32_t a, b, c;
};

// A model entry written from the format's table: one palette of two colours
// (opaque red, opaque green; colour 0 transparent), one texture (2 x 2, 8 bits, type 1,
// pixels 0, 1, 1, 0 or the pixels given), material 0 textured, material 1
// flat (200, 100, 50) and two-sided, then the vertices and triangles given
// (u, v of the corners: (0, 0), (1, 0), (0, 1)), and one part box.
struct Fixture {
  // The tests change these fields to build a variant. The pixel bytes have to match the width,
  // height and bits by hand, as modelbytes copies them unchecked.
  std::vector<std::array<float, 3>> vertices;
  std::vector<Tri> triangles;
  std::uint32_t texturetype = 1, texturebits = 8, texturewidth = 2, textureheight = 2;
  Bytes pixels = {0, 1, 1, 0};
  std::uint8_t material1sides = 1;
};

// The header, palette and texture record lie at fixed offsets. What follows the pixels is
// appended, so each offset is taken from the buffer's size before the table is written. This
// relies on put32 and putfloat growing the buffer when they write past its end.
Bytes modelbytes(const Fixture& f) {
  Bytes b(0x44, 0);
  // Sets flag bit 0, which MDLD_prepare is expected to clear.
  b[0x08] = 1;
  put32(b, 0x0C, 1);     // palette count
  put32(b, 0x10, 0x44);  // palette records
  b.resize(0x50, 0);
  b[0x44] = 1;           // colour 0 transparent
  put32(b, 0x48, 2);     // colour count
  put32(b, 0x4C, 0x50);  // colours
  // The bytes lie in the order red, green, blue, alpha, so opaque red reads as 0xFF0000FF in a
  // little-endian word.
  put32(b, 0x50, 0xFF0000FF);
  put32(b, 0x54, 0xFF00FF00);
  put32(b, 0x14, 1);     // texture count
  put32(b, 0x18, 0x58);  // texture records
  put32(b, 0x5C, f.texturewidth);
  put32(b, 0x60, f.textureheight);
  put32(b, 0x64, f.texturebits);
  put32(b, 0x68, f.texturetype);
  put32(b, 0x70, 0);  // palette index
  // The texture record starts at 0x58 and takes 44 bytes, so the pixels begin at 0x84. Its last
  // word, at 0x80, holds this offset.
  const std::uint32_t pixels = 0x84;
  put32(b, 0x80, pixels);
  b.resize(pixels, 0);
  b.insert(b.end(), f.pixels.begin(), f.pixels.end());
  while (b.size() % 4) b.push_back(0);
  // The pixels have been padded to a multiple of four, so this table is aligned even for the two
  // bytes of the 4-bit texture: 0x86 becomes 0x88.
  const auto materials = static_cast<std::uint32_t>(b.size());
  put32(b, 0x1C, 2);
  put32(b, 0x20, materials);
  // Two records of 60 bytes. Offsets from 60 on belong to material 1, so 61 is its byte for the
  // sides and 68 to 70 are its colour.
  b.resize(materials + 120, 0);
  b[materials] = 1;  // textured
  put32(b, materials + 36, 0);
  b[materials + 61] = f.material1sides;
  b[materials + 68] = 200;
  b[materials + 69] = 100;
  b[materials + 70] = 50;
  const auto count = static_cast<std::uint32_t>(f.vertices.size());
  const auto positions = static_cast<std::uint32_t>(b.size());
  put32(b, 0x24, count);
  put32(b, 0x28, positions);
  // The normals follow the positions directly, and each of the two arrays takes 12 bytes per
  // vertex.
  put32(b, 0x2C, positions + 12 * count);
  for (std::uint32_t i = 0; i < count; i++)
    for (int k = 0; k < 3; k++) {
      putfloat(b, positions + 12 * i + 4 * k, f.vertices[i][static_cast<std::size_t>(k)]);
      // A length of 3 is used on purpose, so that the preparation has something to normalise.
      putfloat(b, positions + 12 * count + 12 * i + 4 * k, k == 2 ? -3.0f : 0.0f);  // normals (0, 0, -3)
    }
  const auto tris = static_cast<std::uint32_t>(b.size());
  const auto tcount = static_cast<std::uint32_t>(f.triangles.size());
  put32(b, 0x30, tcount);
  put32(b, 0x34, tris);
  for (std::uint32_t i = 0; i < tcount; i++) {
    const std::uint32_t r = tris + 40 * i;
    put32(b, r, f.triangles[i].material);
    put32(b, r + 4, f.triangles[i].a);
    put32(b, r + 8, f.triangles[i].b);
    put32(b, r + 12, f.triangles[i].c);
    putfloat(b, r + 16, 0.0f);
    putfloat(b, r + 20, 0.0f);
    putfloat(b, r + 24, 1.0f);
    putfloat(b, r + 28, 0.0f);
    putfloat(b, r + 32, 0.0f);
    putfloat(b, r + 36, 1.0f);
  }
  const auto faces = static_cast<std::uint32_t>(b.size());
  put32(b, 0x38, faces);
  // The space for the face normals, 12 bytes per triangle, is left at zero. MDLD_prepare fills it
  // in place, so the entry has to bring the room with it.
  b.resize(faces + 12 * tcount, 0);
  const auto boxes = static_cast<std::uint32_t>(b.size());
  put32(b, 0x3C, 1);
  put32(b, 0x40, boxes);
  const float box[6] = {-4.8f, -9.6f, 0.0f, 4.8f, 9.6f, 48.0f};
  for (int i = 0; i < 6; i++) putfloat(b, boxes + 4 * static_cast<std::uint32_t>(i), box[i]);
  return b;
}

// A triangle facing the camera at depth z (the camera looks along +z):
// corners (0, 0), (0, s), (s, 0).
Fixture facing(float z, std::uint32_t material, float s = 10.0f) {
  // The corner order matters: (0, s, 0) x (s, 0, 0) points along -z, back to the camera, so the
  // triangle passes the normal test and the winding test with either material.
  Fixture f;
  f.vertices = {{0, 0, z}, {0, s, z}, {s, 0, z}};
  f.triangles = {{material, 0, 1, 2}};
  return f;
}

class ModelData : public ::testing::Test {};

// The triangles are given with materials 1, 0, 1 so that the sort has to move one of them.
TEST_F(ModelData, PreparationNormalisesSortsAndFillsTheFaceNormals) {
  Fixture f;
  f.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
  f.triangles = {{1, 0, 1, 2}, {0, 0, 2, 1}, {1, 0, 1, 3}};
  Bytes b = modelbytes(f);
  ModelLayout l;
  std::string why;
  // The check also fills the layout with the offsets of the tables. The preparation and the
  // readers below work from these, so it has to come first.
  ASSERT_TRUE(MDLD_check(b, &l, &why)) << why;
  MDLD_prepare(b, l);
  EXPECT_EQ(b[8] & 1, 0) << "flag bit 0 cleared";
  EXPECT_EQ(MDLD_float(b, l.normals + 8), -1.0f) << "normals come out of unit length";
  // Sorted by material, the two triangles of material 1 keep their order.
  const std::uint32_t materials[3] = {MDLD_triangle(b, l, 0).material, MDLD_triangle(b, l, 1).material,
                                      MDLD_triangle(b, l, 2).material};
  EXPECT_EQ(std::vector<std::uint32_t>(materials, materials + 3), (std::vector<std::uint32_t>{0, 1, 1}));
  // Corner 3 occurs only in the triangle that was given last. Finding it last shows that the sort
  // is stable.
  EXPECT_EQ(MDLD_triangle(b, l, 2).corner[2], 3u);
  // Face normals move with their triangles: (0,2,1) faces -z, (0,1,2) +z,
  // (0,1,3) -y.
  const float expected[3][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}};
  for (std::uint32_t t = 0; t < 3; t++)
    for (std::uint32_t k = 0; k < 3; k++)
      EXPECT_EQ(MDLD_float(b, l.facenormals + 12 * t + 4 * k), expected[t][k]) << t << "," << k;
}

// Each case spoils one field of a good entry and expects its name in the message. The limits are
// missed narrowly where possible: vertex 3 of three, material 2 of two, palette 1 of one. The
// face-normal space is left with 8 bytes where one triangle needs 12, and 300 colours need 1200
// bytes in an entry of 404.
TEST_F(ModelData, DamagedEntriesAreRefusedNamingTheField) {
  const Fixture good = facing(100.0f, 1);
  const Bytes base = modelbytes(good);
  ModelLayout l;
  // The damage functions hold l by reference, so it has to be filled before the loop runs them.
  ASSERT_TRUE(MDLD_check(base, &l, nullptr));
  struct Case {
    const char* field;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"header", [](Bytes& b) { b.resize(0x40); }},
      {"texture 0: palette", [&](Bytes& b) { put32(b, l.textures + 24, 1); }},
      {"material 0: texture", [&](Bytes& b) { put32(b, l.materials + 36, 1); }},
      {"triangle 0: vertex", [&](Bytes& b) { put32(b, l.triangles + 8, 3); }},
      {"triangle 0: material", [&](Bytes& b) { put32(b, l.triangles, 2); }},
      {"texture 0: pixel rows", [&](Bytes& b) { put32(b, l.textures + 40, static_cast<std::uint32_t>(b.size()) - 2); }},
      {"texture 0: 16 bits for type 1", [&](Bytes& b) { put32(b, l.textures + 12, 16); }},
      {"texture 0: type", [&](Bytes& b) { put32(b, l.textures + 16, 6); }},
      {"face-normal space", [&](Bytes& b) { put32(b, 0x38, static_cast<std::uint32_t>(b.size()) - 8); }},
      {"face-normal space overlaps triangles", [&](Bytes& b) { put32(b, 0x38, l.triangles); }},
      {"vertex 1: not a finite value", [&](Bytes& b) { putfloat(b, l.positions + 12, NAN); }},
      {"palette 0", [&](Bytes& b) { put32(b, l.palettes + 4, 300); }},
      {"triangles", [&](Bytes& b) { put32(b, 0x30, 0x10000000); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the damage does not add up and hide which field was
    // refused.
    Bytes b = base;
    c.damage(b);
    std::string why;
    EXPECT_FALSE(MDLD_check(b, nullptr, &why)) << c.field;
    EXPECT_NE(why.find(c.field), std::string::npos) << c.field << ": " << why;
  }
}

// Adds a pack of model entries to the scene fixture. A test first calls usepack() and then make()
// with the number of an entry in it.
class Models : public Scene3DTest {
 protected:
  void SetUp() override {
    Scene3DTest::SetUp();
    MAT_loadmathlib();
  }
  // Writes the entries to models.dat and keeps the opened pack in pack_, which make() passes on.
  // Calling it again replaces the pack for the objects made after that.
  void usepack(const std::vector<Bytes>& entries) {
    putpack("models.dat", entries);
    pack_ = PACK_open("models.dat", 12 * static_cast<std::uint32_t>(entries.size()));
    ASSERT_NE(pack_, PACK_NONE);
  }
  // With a source the new object is a clone of it. Without one the object loads the entry itself
  // or shares it if it is already loaded.
  DisplayObject* make(std::uint32_t entry, DisplayObject* source = nullptr) {
    ModelCreate c{0, source, entry, pack_};
    return OBJ_create(layer, 8, &c);
  }
  std::uint16_t pack_ = PACK_NONE;
};

TEST_F(Models, ANearCornerSplitsTheTriangleAtTheNearPlane) {
  Fixture one = facing(50.0f, 1);
  // Puts one corner just in front of the near plane at z = 10 and leaves the other two at 50.
  // Cutting it off leaves four corners, which are drawn as two triangles with six vertices.
  one.vertices[0][2] = 9.9f;
  Fixture all = facing(5.0f, 1);
  usepack({modelbytes(one), modelbytes(all)});
  DisplayObject* o = make(0);
  ASSERT_EQ(MODEL_drawable(o), 1);
  // Culling is switched off so that the near plane alone decides what is drawn.
  MODEL_clearflags(o, MODELF_CULL);
  frame();
  ASSERT_EQ(drawn().size(), 6u) << "two triangles";
  int atplane = 0;
  for (const Vertex& v : drawn())
    if (std::fabs(v.rhw - 0.1f) < 1e-6f) atplane++;
  // rhw is 1 / z, so a point on the plane has 0.1. The two cut points give three vertices because
  // the triangles share an edge that ends in one of them.
  EXPECT_EQ(atplane, 3) << "the cut points lie at z = 10 (one shared by both triangles)";
  OBJ_destroy(layer, o);
  DisplayObject* near = make(1);
  MODEL_clearflags(near, MODELF_CULL);
  frame();
  EXPECT_TRUE(drawn().empty()) << "three near corners draw nothing";
}

TEST_F(Models, OpacityScalesTheAlphaAndZeroDrawsNothing) {
  usepack({modelbytes(facing(100.0f, 0))});
  DisplayObject* o = make(0);
  // 255 x 0.5 is 127.5 and is cut to 127, hence the alpha of 0x7F.
  MODEL_instance(o)->level = 0.5f;
  frame();
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[0].colour, 0x7FFFFFFFu) << "textured: white with alpha 127";
  EXPECT_NEAR(drawn()[0].rhw, 0.01f, 1e-6f) << "1 / z (the camera's cosine table stops at 65535)";
  EXPECT_NEAR(drawn()[0].sx, 320.0f, 1e-3f);
  // The second corner is (0, 10, 100). Its y is multiplied by 600 / 100 = 6 and added to the
  // middle of the screen at 240, which gives 300.
  EXPECT_NEAR(drawn()[1].sy, 240.0f + 60.0f, 1e-2f) << "y projected with d / z = 6";
  MODEL_setlevel(o, 0);
  frame();
  EXPECT_TRUE(drawn().empty());
}

// Two separate tests can drop a triangle: the face normal, for one-sided materials, and the
// winding on the screen, for both kinds.
TEST_F(Models, OneSidedMaterialsFaceTheCameraTwoSidedOnesStillNeedTheWinding) {
  // Corners (0,0), (s,0), (0,s): the face normal points away (+z) and the
  // screen winding is positive.
  Fixture away;
  away.vertices = {{0, 0, 100}, {10, 0, 100}, {0, 10, 100}};
  away.triangles = {{1, 0, 1, 2}};
  Fixture oneside = away;
  oneside.material1sides = 0;
  usepack({modelbytes(away), modelbytes(oneside)});
  const std::int32_t mirror[3] = {-0x10000, 0x10000, 0x10000};
  struct Case {
    std::uint32_t entry;
    bool mirrored;
    std::size_t vertices;
    const char* why;
  } cases[] = {
      {0, false, 0, "two-sided, facing away: the winding drops it"},
      {0, true, 3, "two-sided, mirrored in x: the winding passes"},
      {1, true, 0, "one-sided, mirrored: the normal test drops it though the winding passes"},
  };
  for (const Case& c : cases) {
    DisplayObject* o = make(c.entry);
    // Mirroring x turns the winding round but leaves a normal along z as it is. That is how a case
    // can pass one test and fail the other.
    if (c.mirrored) MODEL_setscalexyz(o, mirror);
    frame();
    EXPECT_EQ(drawn().size(), c.vertices) << c.why;
    OBJ_destroy(layer, o);
  }
}

TEST_F(Models, ObjectsShareOnePreparedEntryAndTheLastReleasesIt) {
  usepack({modelbytes(facing(100.0f, 1))});
  DisplayObject* a = make(0);
  DisplayObject* b = make(0);
  // Two objects made from the same entry count as one loaded model, as the second takes the data
  // the first has prepared.
  EXPECT_EQ(MODEL_loadedcount(), 1);
  OBJ_destroy(layer, a);
  // The entry may be released only with its last user. Freeing it with the first object would
  // leave the second drawing from memory that is gone.
  EXPECT_NE(PACK_entrystate(pack_, 0) & PACK_LOADED, 0u) << "still used by the second object";
  frame();
  EXPECT_EQ(drawn().size(), 3u);
  OBJ_destroy(layer, b);
  EXPECT_EQ(MODEL_loadedcount(), 0);
  EXPECT_EQ(PACK_entrystate(pack_, 0) & PACK_LOADED, 0u);
}

TEST_F(Models, ACloneOwnsNothingButOutlivesItsSource) {
  usepack({modelbytes(facing(100.0f, 0))});
  DisplayObject* source = make(0);
  DisplayObject* clone = make(0, source);
  EXPECT_NE(MODEL_instance(clone)->flags & MODELF_CLONE, 0u);
  // The count is taken while both objects exist, so the comparison after the source is destroyed
  // shows that its pages were not released.
  const int pages = TEX_pagecount();
  OBJ_destroy(layer, source);
  EXPECT_EQ(TEX_pagecount(), pages) << "the clone still uses the texture";
  frame();
  EXPECT_EQ(drawn().size(), 3u);
  OBJ_destroy(layer, clone);
  // The last user is gone, so now both the texture pages and the model data have to be released,
  // although the clone did not load them.
  EXPECT_EQ(TEX_pagecount(), 0);
  EXPECT_EQ(MODEL_loadedcount(), 0);
}

// The stored rotation may lose one step on the way back, so 1024 may return as 1023. Code that
// compares angles has to allow for this. The wanted values avoid 0, because 0 - 1 is -1 in the
// comparison and would not match a wrapped 4095.
TEST_F(Models, RotationsComeBackTheSameOrOneLess) {
  usepack({modelbytes(facing(100.0f, 1))});
  DisplayObject* o = make(0);
  MODEL_setrotation(o, 1024, 2048, 4095);
  std::uint16_t r[3];
  MODEL_getrotation(o, r);
  const std::uint16_t want[3] = {1024, 2048, 4095};
  for (int i = 0; i < 3; i++) EXPECT_TRUE(r[i] == want[i] || r[i] == want[i] - 1) << i << ": " << r[i];
}

// A world unit is 4.8 model units. The box's low x of -4.8 is -1.0, doubled by the scale to
// -0x20000. The high y of 9.6 becomes 4.0, or 0x40000, and the high z of 48 becomes 20.0, or
// 0x140000.
TEST_F(Models, PartBoxesComeInWorldUnitsTimesTheScale) {
  usepack({modelbytes(facing(100.0f, 1))});
  DisplayObject* o = make(0);
  const std::int32_t two[3] = {0x20000, 0x20000, 0x20000};
  MODEL_setscalexyz(o, two);
  std::int32_t lo[3], hi[3];
  ASSERT_EQ(MODEL_getpartbox(o, lo, hi, 0), 1);
  EXPECT_EQ(lo[0], -0x20000);
  EXPECT_EQ(hi[1], 0x40000);
  EXPECT_EQ(hi[2], 0x140000);
  // Part 1 is one past the end, as the entry holds a single box. The call reports this with 0.
  EXPECT_EQ(MODEL_getpartbox(o, lo, hi, 1), 0) << "the model has one part box";
}

TEST_F(Models, AnObjectWithoutItsMemoryDrawsNothing) {
  usepack({modelbytes(facing(100.0f, 1))});
  // The entry is loaded while there is still memory, so that the shortage below hits the object's
  // own memory and not the reading of the pack.
  ASSERT_NE(PACK_getentry(pack_, 0), nullptr);
  std::vector<void*> taken;
  // Takes the largest free block again and again until less than 16 bytes are left in one piece.
  // The blocks are kept in a list so that they can be given back.
  for (;;) {
    const std::int64_t n = GMEM_largestfree(0);
    if (n < 16) break;
    void* p = GMEM_alloc(0, static_cast<std::size_t>(n));
    if (p == GMEM_FAILED) break;
    taken.push_back(p);
  }
  DisplayObject* o = make(0);
  // The object itself is still created. Callers have to ask MODEL_drawable, because a pointer that
  // is not null does not mean there is a model to draw.
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(MODEL_drawable(o), 0);
  // The memory is given back before the frame is drawn, which shows that the object does not
  // recover later. Destroying it still has to bring the count of loaded models to 0.
  for (void* p : taken) GMEM_free(0, p);
  frame();
  EXPECT_TRUE(drawn().empty());
  OBJ_destroy(layer, o);
  EXPECT_EQ(MODEL_loadedcount(), 0);
}

TEST_F(Models, EveryTextureTypeShowsItsColours) {
  // A square of two triangles filling the middle of the screen, textured
  // with a 2 x 2 texture: the top-left texel shows at the top left.
  struct Case {
    // The 16 and 32 bit pixels are little-endian, so 0x00, 0xF8 is 0xF800, red in 5-6-5. At 4 bits
    // the high half of a byte is the left pixel: 0x10 is colour 1 and then colour 0. On the screen
    // the top bit is set, so green is 0x8000 + 0x3E0 = 0x83E0.
    std::uint32_t type, bits;
    Bytes pixels;
    std::uint16_t topleft;  // 1-5-5-5 on screen
  } cases[] = {
      {1, 8, {1, 0, 0, 1}, 0x83E0},                                       // palette colour 1: green
      {1, 4, {0x10, 0x01}, 0x83E0},                                       // the same at 4 bits
      {2, 16, {0x00, 0xF8, 0, 0, 0, 0, 0x00, 0xF8}, 0xFC00},              // r5 g6 b5 red
      {3, 16, {0x1F, 0x80, 0, 0, 0, 0, 0x1F, 0x80}, 0x801F},              // a1 r5 g5 b5 blue
      {4, 32, {0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0}, 0xFC00},  // x8 r8 g8 b8 red
      {5, 32, {0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF}, 0x83E0},  // a8 r8 g8 b8 green
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.bits << " bits");
    Fixture f;
    f.texturetype = c.type;
    f.texturebits = c.bits;
    f.pixels = c.pixels;
    const float s = 100.0f, z = 300.0f;
    f.vertices = {{-s, -s, z}, {-s, s, z}, {s, -s, z}, {s, s, z}};
    // The two triangles share the diagonal from corner 1 to corner 2. Their corner orders are
    // chosen so that both face the camera.
    f.triangles = {{0, 0, 1, 2}, {0, 3, 2, 1}};
    Bytes b = modelbytes(f);
    // Texture coordinates of the square: corner 0 at (0, 0) ... corner 3
    // at (1, 1).
    ModelLayout l;
    ASSERT_TRUE(MDLD_check(b, &l, nullptr));
    // modelbytes gives each triangle the same texture coordinates, which would show the texture
    // turned round on the second one. These values replace them so that the texture runs once
    // across the whole square.
    const float uv[2][3][2] = {{{0, 0}, {0, 1}, {1, 0}}, {{1, 1}, {1, 0}, {0, 1}}};
    for (std::uint32_t t = 0; t < 2; t++)
      for (std::uint32_t k = 0; k < 3; k++)
        for (std::uint32_t i = 0; i < 2; i++) putfloat(b, l.triangles + 40 * t + 16 + 8 * k + 4 * i, uv[t][k][i]);
    // Each round writes another models.dat under the same name, so the pack tables are set up
    // again before it is opened.
    PACK_init(32);
    usepack({b});
    DisplayObject* o = make(0);
    ASSERT_EQ(MODEL_drawable(o), 1);
    MODEL_clearflags(o, MODELF_CULL);
    const tgatest::Image shot = frame();
    // The middle of the top-left texel (the texture covers 400 x 400 pixels).
    EXPECT_EQ(shot.pixels[static_cast<std::size_t>(140 * 640 + 220)], c.topleft);
    // The object has to go before the next round sets up the packs again, as it still uses an
    // entry of the present one.
    OBJ_destroy(layer, o);
  }
}

}  // namespace
