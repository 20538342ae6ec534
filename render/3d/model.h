// 3D model objects (display-object class 8): a textured or flat-coloured
// triangle model from a packed data file (render/3d/modeldata.h), loaded
// once, checked and prepared, and shared by every object that shows it.
// Each object owns a ModelInstance with its rotation, scale, position mode,
// opacity and draw pass; once per frame its draw callback builds the model
// matrix on the float stack, transforms and projects every vertex and hands
// the visible triangles, cut at a near plane of 10.0, to the render front's
// vertex batches. The module also holds the seven built-in light sets.
//
// Settled choices:
// - Loaded entries are counted: a second object of an entry shares the
//   prepared copy, and the entry is released when the last object using it
//   goes (the pack layer itself keeps no count).
// - A clone shares what its source owns (textures, palettes, work buffers)
//   through a counted record, so either may be freed first; the last one
//   releases them.
// - A model that fails its check, or an object whose textures or work
//   buffers cannot be had, stays an object that draws nothing.
// - Only the portable vertex path exists: MODEL_init asks the processor
//   class, and the answer changes nothing.
// - The second texture stage of the stadium model needs a display driver
//   with more than one texture unit; the Direct3D stand-in has one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct DisplayObject;
struct DisplayConfig;
struct OrderingTable;
struct LoadedModel;
struct ModelOwned;
struct TexHandle;

enum ModelFlags : std::uint32_t {
  MODELF_FOLLOW = 0x1,     // position follows the display object
  MODELF_CLONE = 0x2,      // copied from another model object
  MODELF_ZYX = 0x4,        // rotation order Z, Y, X
  MODELF_CULL = 0x20,      // back-face culling
  MODELF_EXTRA = 0x80,     // rotation order extra angle, Y, Z, X
  MODELF_LODBIAS = 0x100,  // mip-mapped textures; state 24 takes the bias
  MODELF_STAGE2 = 0x200,   // second texture stage of the stadium model
};

struct ModelCreate {
  std::uint32_t flags;     // bit 8: mip-mapped textures; bit 9: MODELF_STAGE2
  DisplayObject* source;   // not null: the new object is a clone of it
  std::uint32_t entry;
  std::uint16_t pack;
};

struct ModelInstance {
  LoadedModel* model;  // null: draws nothing
  ModelOwned* owned;
  std::uint32_t pass;
  std::uint32_t flags;
  float rotation[3];  // radians
  float position[3];  // render units
  float scale[3];
  float lodbias;
  float level;        // opacity 0..1
  std::uint32_t entry;
  std::uint16_t pack;
  float extra;        // radians, rotation order 0x80
};

// Class routines (row 8).
void MODEL_installclass(DisplayConfig* config);
void MODEL_create(DisplayObject* object, void* parameters);
void MODEL_free(DisplayObject* object);
std::int32_t MODEL_update(DisplayObject* object);
void MODEL_render(DisplayObject* object, OrderingTable* table);
void MODEL_draw(void* object);

ModelInstance* MODEL_instance(DisplayObject* object);
// Whether the object has model data to draw.
int MODEL_drawable(DisplayObject* object);

void MODEL_setrotation(DisplayObject* object, std::int16_t x, std::int16_t y, std::int16_t z);
void MODEL_getrotation(DisplayObject* object, std::uint16_t out[3]);
void MODEL_addrotation(DisplayObject* object, std::int16_t x, std::int16_t y, std::int16_t z);
void MODEL_setscalexyz(DisplayObject* object, const std::int32_t v[3]);
void MODEL_getscalexyz(DisplayObject* object, std::int32_t out[3]);
void MODEL_multiplyscale(DisplayObject* object, const std::int32_t v[3]);
void MODEL_setlodbias(DisplayObject* object, float bias);
void MODEL_setlevel(DisplayObject* object, std::uint8_t level);
void MODEL_setflag(DisplayObject* object);
void MODEL_setflags(DisplayObject* object, std::uint32_t mask);
void MODEL_clearflags(DisplayObject* object, std::uint32_t mask);
void MODEL_setpass(DisplayObject* object, std::uint32_t pass);
// 1 with the part box in world 16.16 units, 0 for a part the model lacks.
int MODEL_getpartbox(DisplayObject* object, std::int32_t min[3], std::int32_t max[3], std::uint8_t part);
void MODEL_cyclepalette(DisplayObject* object, std::uint8_t first, std::uint8_t last);
std::intptr_t MODEL_stub(std::intptr_t value);

// The light sets.
struct Light {
  std::uint32_t colour;  // 0x00RRGGBB
  std::int32_t direction[3];  // 16.16
};
struct LightSet {
  std::uint32_t ambient;
  std::uint32_t count;
  Light lights[7];
};
void MODEL_selectsettings(int n);
const LightSet* MODEL_settings();
const Light* MODEL_settingsentry(int i);

void MODEL_init();
void MODEL_nop();
// Texture units of the display driver (1 for the Direct3D stand-in).
int MODEL_textureunits();

// What the drawer asks of the stadium scene above it (match/stadium.h):
// which object is the stadium backdrop whose model takes the second
// texture stage, and that stage's grey texture. The scene fills the table
// when it builds; without one (or with an empty entry) no object takes the
// second stage.
struct ModelSceneRoutines {
  DisplayObject* (*backdropobject)();
  TexHandle* (*secondtexture)();
};
// The table in use (null: none). The table must outlive its use.
void MODEL_setsceneroutines(const ModelSceneRoutines* routines);

// Helpers.
// The shared data of an entry (loaded, checked and prepared when it was
// not), with one more reference; null when it cannot be had.
LoadedModel* MODEL_loaddata(const ModelCreate* parameters);
// Drops a reference taken by MODEL_loaddata.
void MODEL_releasedata(LoadedModel* model);
// Loaded entries alive (tests).
int MODEL_loadedcount();
void MODEL_applytransform(ModelInstance* instance, float x, float y, float z);
void MODEL_projectvertices(ModelInstance* instance);
// Three arrays of count floats (each count x 4 + 32 bytes from the game
// heap, used from their first 16-byte boundary), filled from points of
// three floats or with zeros; 1, or 0 with nothing kept.
struct ModelSoa {
  void* blocks[3];
  float* arrays[3];
};
int MODEL_createsoa(const float* points, ModelSoa* soa, std::uint32_t count);
void MODEL_freesoa(ModelSoa* soa);
void MODEL_soatopoints(const ModelSoa* soa, float* points, std::uint32_t count);
void MODEL_normalize(float v[3]);

// Opens nothing: checks that a model entry would load (for tools and
// tests); false with the reason.
bool MODEL_checkentry(std::span<const std::uint8_t> data, std::string* why);
