// Projection of render-space points into screen points of the view being
// drawn (`currentview`): transform by the top of the main matrix stack,
// divide by depth, and either mark points too near the camera or clip
// polygons and segments against a near plane. Fixed (16.16) and float twins
// exist side by side; the float ones transform through slot 2 of the
// MathTable. One routine draws the flat ground shadow of a mesh.
//
// Render space is world space (16.16) times 4.8. After the camera matrix the
// view looks along +z; screen x grows with view x and screen y with view y,
// both from the view's top-left corner.
//
// Settled choices:
// - The fixed ratio is (d << 32) / z in 64 bits; a product with it is a
//   16.16 product (rounding toward minus infinity).
// - The batch routines that the game called with a count of at least 1
//   (they handled their first point before testing the count) do nothing
//   for a count of 0 here.
// - A mesh shadow takes the mesh's view-space vertices back to world axes
//   around the object: the translation applied after the inverse camera
//   rotation is minus the object's view-space origin, so that the flattened
//   shadow lies under the object.
// - The shadow depth word lowers by 1.0 per packet with unsigned wrap.
// - The projected-vertex records are in-memory records with natural
//   alignment (the game packed them).
#pragma once

#include <cstdint>
#include <span>

struct DisplayObject;
struct OrderingTable;

struct ProjVertex {
  std::int32_t x, y, z;     // view-space point (object-space on input)
  std::int32_t sx, sy;      // screen point, 16.16
  std::int32_t depth;       // view z, 16.16
  std::uint16_t u, v;       // texture coordinates
  std::uint8_t flag;        // 1 in front of the near plane, 2 behind it
};
struct ProjVertexFloat {
  float x, y, z;
  float sx, sy;
  float depth;
  float u, v;
  std::uint8_t flag;
};

struct ClipVertex {
  std::int32_t sx, sy, depth;  // 16.16
  std::uint16_t u, v;
};
struct ClipVertexFloat {
  float sx, sy, depth, u, v;
};

// A screen point of the fixed batch routines: x, y, depth and a word left
// alone. Inputs of four words hold the point in their first three.
struct ProjPoint4 {
  std::int32_t x, y, z, w;
};
struct ProjPoint4Float {
  float x, y, z;
  std::int32_t w;
};

inline constexpr std::int32_t PROJ_OFFSCREEN = -0x10000;  // (-1.0, -1.0)

// The fixed near plane (16.16) and the float one.
extern std::int32_t fixednear;
extern float floatnear;

void PROJ_setnearplane(std::int32_t n, float f);

// ---- Fixed point ----
void PROJ_points(std::span<const ProjPoint4> points, std::span<ProjPoint4> out);
void PROJ_pointsview(std::span<const ProjPoint4> points, std::span<ProjPoint4> out, std::int32_t (*view)[3]);
void PROJ_vertices(std::span<ProjVertex> records);
int PROJ_verticesview(std::span<ProjVertex> records);
void PROJ_pointrecord(const std::int32_t point[3], ProjVertex* record);
void PROJ_point(const std::int32_t point[3], ProjVertex* record);
void PROJ_pointsrecords(const std::int32_t (*points)[3], ProjVertex* records, std::uint32_t count);
// Four signed 16-bit words per point: x, y, z in whole render units, one
// not read.
void PROJ_shortpoints(const std::int16_t (*points)[4], ProjVertex* records, std::uint32_t count);

// ---- Float ----
// Points of three floats; out three floats (screen x, y, depth); work holds
// count points.
void PROJ_pointsfloat(const float* points, float* out, std::uint32_t count, float* work);
void PROJ_pointsfloatb(const float* points, float* out, std::uint32_t count);
void PROJ_pointsfloatc(std::span<const ProjPoint4Float> points, std::span<ProjPoint4Float> out);
void PROJ_pointfloat(const float point[3], ProjVertexFloat* record);

// ---- Clipping ----
// 1 to 4 projected vertices into a polygon of up to 5; the result is the
// output count, or 1 when nothing is visible.
int PROJ_clipcodes(const ProjVertex* vertices, int n, ClipVertex out[5]);
int PROJ_clipcodesfloat(const ProjVertexFloat* vertices, int n, ClipVertexFloat out[5]);
// Two consecutive records into two whole screen points (x, y); 1 invisible,
// 2 visible.
int PROJ_clipsegment(const ProjVertex pair[2], std::int32_t out[4]);

// A display object's 16.16 position in render units (x and y negated on a
// mirrored view); returns -angle (mirrored) or -angle - 2048, in 0..4095.
std::int32_t PROJ_objectfloatpos(const DisplayObject* object, float out[3], std::int32_t angle, int mirrored);

// The engine's view of a mesh's model record: its vertex count and its
// triangle list (a 32-bit header whose upper 16 bits are the triangle count,
// then entries of three u16 vertex indexes and a u16 not read).
struct MeshShape {
  std::uint32_t vertexcount;
  std::span<const std::uint8_t> triangles;
};
// Draws the ground shadow of a mesh: `vertices` holds its view-space float
// points (overwritten with the flattened ground points), `work` as many
// points. Vertex indexes beyond the count drop their triangle.
void PROJ_drawmesh(const DisplayObject* object, OrderingTable* table, const MeshShape& mesh, float* vertices,
                   float* work);
// Writes the shadow packet from projected points (three floats each).
void PROJ_emitshadow(OrderingTable* table, const MeshShape& mesh, const float* projected);
