/*
 * Keeps each mesh the scene creates as a plain record whose fields the later calls change, so that
 * a test can read the resulting state. Creation alone goes into the call record; the other mesh
 * calls leave their trace only in the mesh, and ignore a null one. Stadium rows and the grid
 * object are answered from settings a test may change, and one reset restores everything.
 */
#include "core/seams/scenemesh_seam.h"

#include <memory>


namespace {

SceneMeshAnswers answers;
// Each mesh has its own heap allocation, so pointers held in made or by callers survive growth of
// this list; they dangle after SCENEMESH_reset.
std::vector<std::unique_ptr<SceneMesh>> owned;
std::vector<SceneMesh*> made;
SceneMesh grid;
std::vector<std::string> calls;

void note(const std::string& s) { calls.push_back(s); }

// The stand-in's stadium table: every stadium shows a sky; the model is
// the sample data's one stadium (entry 7). Night rows (40-79) are lit; the
// snow rows (80-119) are lit too.
StadiumRow ownrow(int id) {
  StadiumRow r{7, 1};
  // Id 39 keeps flags 1, id 40 gets 1 | 2 = 3.
  if (id >= 40) r.flags |= 2;
  return r;
}

}  // namespace

SceneMesh* MDL_createmesh(DisplayLayer* layer, const MeshRecord& record, const SceneMesh* shares) {
  owned.push_back(std::make_unique<SceneMesh>());
  SceneMesh* m = owned.back().get();
  m->record = record;
  m->layer = layer;
  m->shares = shares;
  made.push_back(m);
  note("MDL_createmesh " + std::to_string(record.pictures[0]) + " " + std::to_string(record.pictures[1]) + " " +
       std::to_string(record.pictures[2]));
  return m;
}

void MDL_layoutgrid(SceneMesh* mesh, int mode) {
  if (mesh) mesh->layout = mode;
}
void MDL_setgridvalue(SceneMesh* mesh, int value) {
  if (mesh) mesh->gridvalue = value;
}
void MDL_setobjectvalue(SceneMesh* mesh, int value) {
  if (mesh) mesh->objectvalue = value;
}
void MDL_moveoffset(SceneMesh* mesh, std::int32_t delta) {
  if (mesh) mesh->offset += delta;
}
void buildvertexgrid(SceneMesh* mesh) {
  if (mesh) mesh->gridbuilt = true;
}
void MDL_showmesh(SceneMesh* mesh) {
  if (mesh) mesh->shown = true;
}
void MDL_hidemesh(SceneMesh* mesh) {
  if (mesh) mesh->shown = false;
}
SceneMesh* MDL_gridobject() { return answers.gridobject ? &grid : nullptr; }

const StadiumRow* STAD_row(int id) {
  // One static row serves every call, so the next lookup overwrites what an earlier pointer shows.
  static StadiumRow row;
  if (id < 0 || id >= STAD_ROWS) return nullptr;
  row = ownrow(id);
  // The search runs to the end, so the last of several entries with the same id wins.
  for (const auto& [at, r] : answers.rows)
    if (at == id) row = r;
  return &row;
}

SceneMeshAnswers& SCENEMESH_answers() { return answers; }
const std::vector<SceneMesh*>& SCENEMESH_meshes() { return made; }
SceneMesh* SCENEMESH_grid() { return &grid; }
std::vector<std::string> SCENEMESH_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void SCENEMESH_reset() {
  answers = SceneMeshAnswers{};
  made.clear();
  owned.clear();
  grid = SceneMesh{};
  calls.clear();
}
