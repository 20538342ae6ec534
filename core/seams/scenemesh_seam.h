// Stand-in: what the stadium scene (match/stadium.h) needs of parts not
// built yet: the mesh objects of the 3D model display (class 12) with their
// grid helpers, the stadium table's rows, the season's game week and the
// franchise's season count.
// Meshes are kept as
// plain records and every call is noted, so that tests see what the scene
// asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayLayer;
struct FieldMarkZone;

// The mesh description the scene fills in and reuses for every mesh.
struct MeshRecord {
  std::uint16_t width = 0, height = 0;
  std::uint16_t tilewidth = 0, tileheight = 0;
  std::uint16_t bank = 0;
  std::uint16_t pictures[3] = {};  // second, first, third
  std::uint16_t angle = 0;
  std::uint8_t flags = 0;  // bit 0: the backdrop overlay
  std::uint8_t colour[3] = {};
  // The software program's fixed draw order and its two drawing flags
  // (0 elsewhere).
  std::uint8_t order = 0;
  std::uint8_t softflags = 0;
};

// A mesh object as the stand-in keeps it.
struct SceneMesh {
  MeshRecord record;
  DisplayLayer* layer = nullptr;
  const SceneMesh* shares = nullptr;  // the mesh whose data it draws, or null
  int layout = -1;                    // MDL_layoutgrid's mode, -1 not laid out
  int gridvalue = -1;                 // light level, -1 not set
  int objectvalue = -1;
  std::int32_t offset = 0;            // the offset word
  bool gridbuilt = false;
  bool shown = false;
};

SceneMesh* MDL_createmesh(DisplayLayer* layer, const MeshRecord& record, const SceneMesh* shares);
void MDL_layoutgrid(SceneMesh* mesh, int mode);
void MDL_setgridvalue(SceneMesh* mesh, int value);
void MDL_setobjectvalue(SceneMesh* mesh, int value);
void MDL_moveoffset(SceneMesh* mesh, std::int32_t delta);
void buildvertexgrid(SceneMesh* mesh);
void MDL_showmesh(SceneMesh* mesh);
void MDL_hidemesh(SceneMesh* mesh);
// The model display's grid object, or null when it has none.
SceneMesh* MDL_gridobject();

// A row of the stadium table: the stadium model number and the flags
// byte (bit 0 sky, bit 1 lit, bit 2 covered against wind, bit 3 covered
// against rain and snow). Null for a row outside the table (120 rows).
struct StadiumRow {
  std::uint16_t model;
  std::uint8_t flags;
};
inline constexpr int STAD_ROWS = 120;
const StadiumRow* STAD_row(int id);

// ---- Tests ----
struct SceneMeshAnswers {
  bool gridobject = false;  // the model display has a grid object
  // Rows a test puts in place of the stand-in's own.
  std::vector<std::pair<int, StadiumRow>> rows;
};
SceneMeshAnswers& SCENEMESH_answers();
// The meshes made, oldest first (the grid object is not among them).
const std::vector<SceneMesh*>& SCENEMESH_meshes();
SceneMesh* SCENEMESH_grid();
// The calls made, as "NAME arg arg"; taking them empties the record.
std::vector<std::string> SCENEMESH_takecalls();
// Meshes freed, answers and notes back to the start.
void SCENEMESH_reset();
