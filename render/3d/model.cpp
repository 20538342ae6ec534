/*
 * Loads textured 3D models from pack entries and draws them as display objects. Creating an object
 * loads or shares the entry's data, builds palettes, textures and work buffers, and publishes them
 * in the instance once all have succeeded. Rendering queues a callback, which sets up the matrix,
 * projects the vertices into the work buffers and then emits the triangles, cutting them at the
 * near plane. Clones share the textures and buffers through a reference count, so each draw must
 * project before it emits. The remaining routines edit an instance, select a light set or convert
 * point arrays.
 */
#include "render/3d/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "softrender/rasm.h"
#include "render/3d/mathlib.h"
#include "render/3d/matrix.h"
#include "render/3d/modeldata.h"
#include "render/batch.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"

// One record for a loaded pack entry, shared by the objects that use it. The span does not own its
// memory; releasing the last reference gives the entry back to the pack. Positions and normals are
// decoded once here, so drawing does not read them from the bytes again.
struct LoadedModel {
  std::uint16_t pack;
  std::uint32_t entry;
  std::span<std::uint8_t> bytes;
  ModelLayout layout;
  std::vector<float> positions;    // 3 per vertex
  std::vector<float> facenormals;  // 3 per triangle, in sorted order
  int refs;
};

// What an object and its clones share, counted by refs; the whole group holds a single reference
// on the model. The four buffers are scratch space that each draw overwrites, so their contents
// belong to whichever instance was projected last.
struct ModelOwned {
  int refs;
  LoadedModel* model;
  std::vector<std::int32_t> palettes;
  std::vector<TexHandle*> textures;
  float* view;         // 3 per vertex
  float* screen;       // 3 per vertex
  float* facedepth;    // 3 per triangle (the third is written)
  std::uint8_t* nearflags;
};

namespace {

const ModelSceneRoutines* modelscene = nullptr;

// Null when no routines are installed or the table leaves this one out.
DisplayObject* modelbackdropobject() {
  return modelscene && modelscene->backdropobject ? modelscene->backdropobject() : nullptr;
}
TexHandle* modelsecondtexture() {
  return modelscene && modelscene->secondtexture ? modelscene->secondtexture() : nullptr;
}

// View depth of the near plane. Vertices closer than this are not projected, which also keeps the
// division by depth away from zero.
constexpr float kNear = 10.0f;
// Scale from object units to render units; MODEL_getpartbox multiplies by its inverse, 0.2083.
constexpr float kRender = 4.8f;
constexpr std::uint32_t kNoTexture = 0xFFFFFFFFu;

// Held by pointer so that records keep their address when the vector grows; instances store those
// addresses.
std::vector<std::unique_ptr<LoadedModel>> loaded;
int lightset = 0;
int ssepath = 0;

// The program's own light sets.
const LightSet kLightSets[7] = {
    {0x000000, 1, {{0x000000, {0, 0, 0}}}},
    {0x000000, 1, {{0x1C2626, {0x8C00, 0x8C00, 0x8C00}}}},
    {0xB8B0B0, 1, {{0x101010, {0x8C00, 0x8C00, 0x8C00}}}},
    {0x101010, 0, {}},
    {0x888888,
     3,
     {{0x080808, {0, 0xB400, 0xB400}}, {0x080808, {0xA000, 0xA000, 0x5800}}, {0x201818, {-0xA000, -0xA000, 0x5800}}}},
    {0xE0E0E0, 1, {{0x202020, {0x8C00, 0x8C00, 0x8C00}}}},
    {0xB8B0B0, 1, {{0x202020, {0x8C00, 0x8C00, 0x8C00}}}},
};

// A request for 0 bytes becomes 4, so a model with no triangles still gets a non-null block and
// the null test in MODEL_create means failure alone.
void* heapblock(std::size_t bytes) {
  void* p = GMEM_alloc(0, bytes ? bytes : 4);
  return p == GMEM_FAILED ? nullptr : p;
}
void freeheap(void* p) {
  if (p) GMEM_free(0, p);
}

// 4096 units make a full turn, so 1024 becomes about 1.5708.
float fromangle(std::int32_t angle) { return static_cast<float>(angle) * 6.283185307f * (1.0f / 4096.0f); }
// Truncates toward zero and then wraps into one turn: a quarter turn backwards is -1024, which the
// mask turns into 3072. The negated test also catches NaN, which gives 0, before the cast could be
// undefined.
std::uint16_t toangle(float radians) {
  const double v = static_cast<double>(radians) * 4096.0 * 0.15915494309644432;
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(v) & 0xFFF);
}

// Drops one reference and tears down on the last. It also accepts a half-built group, skipping
// null textures, palettes of -1 and null buffers, which is why MODEL_create can call it after any
// failed step. Textures go before the palettes their formats refer to.
void releaseowned(ModelOwned* o) {
  if (!o || --o->refs > 0) return;
  for (TexHandle* t : o->textures)
    if (t) TEX_free(t);
  for (std::int32_t id : o->palettes)
    if (id >= 0) PIXF_releasepalette(id);
  freeheap(o->view);
  freeheap(o->screen);
  freeheap(o->facedepth);
  freeheap(o->nearflags);
  MODEL_releasedata(o->model);
  delete o;
}

bool makepalettes(ModelOwned* o, const LoadedModel* m) {
  const ModelLayout& l = m->layout;
  // All ids start at -1 so that, if one palette fails, releaseowned can tell the made ones from
  // the rest.
  o->palettes.assign(l.palettecount, -1);
  for (std::uint32_t i = 0; i < l.palettecount; i++) {
    // Colours take four bytes each, so a 1024-byte table gives a count of 256.
    const std::span<const std::uint8_t> colours = MDLD_palettecolours(m->bytes, l, i);
    const ColourTable table{0xFF, 0xFF00, 0xFF0000, 0xFF000000, static_cast<std::uint32_t>(colours.size() / 4), 32,
                            colours};
    o->palettes[i] = PIXF_palettefromformat(&table);
    if (o->palettes[i] < 0) return false;
  }
  return true;
}

// Turns a texture's type number into a pixel format, used both to create the texture and to
// describe its pixels on upload. False for an unknown type, a format name that is not accepted, or
// a palettised texture without a valid palette.
bool formatof(const ModelTexture& t, std::int32_t palette, bool keyed, PixelFormat* f) {
  *f = PixelFormat{};
  f->palette = -1;
  f->bits = t.bits;
  switch (t.type) {
    case 1:
      f->flags = PIXF_PALETTISED;
      f->palette = palette;
      if (keyed) {
        f->flags |= PIXF_KEYED;
        f->key = 0;
      }
      return palette >= 0;
    case 2: return PIXF_fromname(f, "r5 g6 b5") != 0;
    case 3: return PIXF_fromname(f, "a1 r5 g5 b5") != 0;
    case 4:
      f->flags = PIXF_DIRECT;
      f->redmask = 0xFF0000;
      f->greenmask = 0xFF00;
      f->bluemask = 0xFF;
      return true;
    case 5:
      f->flags = PIXF_DIRECT;
      f->redmask = 0xFF0000;
      f->greenmask = 0xFF00;
      f->bluemask = 0xFF;
      f->alphamask = 0xFF000000u;
      return true;
    default: return false;
  }
}

// Must run after makepalettes, whose ids it looks up. On failure the handles made so far stay in
// the vector for releaseowned to free.
bool maketextures(ModelOwned* o, const LoadedModel* m, std::uint32_t createflags, std::uint32_t entry) {
  const ModelLayout& l = m->layout;
  o->textures.assign(l.texturecount, nullptr);
  // The sky models show colour 0 of their palettes.
  const bool sky = entry == 208 || entry == 210 || entry == 212 || entry == 214 || entry == 216;
  for (std::uint32_t i = 0; i < l.texturecount; i++) {
    const ModelTexture t = MDLD_texture(m->bytes, l, i);
    std::int32_t palette = -1;
    bool keyed = false;
    if (t.type == 1) {
      palette = o->palettes[t.palette];
      // Bit 0 of the palette's flags asks for colour 0 to be keyed out; the sky entries ignore it.
      keyed = (MDLD_paletteflags(m->bytes, l, t.palette) & 1) && !sky;
    }
    PixelFormat format;
    if (!formatof(t, palette, keyed, &format)) return false;
    std::uint32_t options = (t.flags & 2) ? (TEXO_OWNPAGE | TEXO_OWNPAGE2) : 0;
    // The same creation bit makes MODEL_create turn on the level-of-detail bias.
    if (createflags & 0x100) options |= TEXO_MIPMAP;
    // Stored before the upload is tried, so a texture whose upload fails is still released with
    // the others.
    o->textures[i] = TEX_create(t.width, t.height, options, &format);
    if (!o->textures[i] || !TEX_upload(o->textures[i], MDLD_texturepixels(m->bytes, l, i), t.pitch, &format))
      return false;
  }
  return true;
}

LoadedModel* findloaded(std::uint16_t pack, std::uint32_t entry) {
  for (auto& m : loaded)
    if (m->pack == pack && m->entry == entry) return m.get();
  return nullptr;
}

// One triangle corner in both spaces. For a nearby corner just the view point is meaningful; its
// screen point is set to 0 and must not be drawn.
struct Corner {
  float sx, sy, z;  // screen point and view depth
  float vx, vy;     // view point
  float u, v;
  bool nearby;
};

// The values that stay the same for a triangle or longer: the view's half size and projection
// distance, the material's texture rectangle and colour, and the parity of the corner swaps.
struct DrawContext {
  float w2, h2, d;
  bool cull;
  int swaps;
  std::uint32_t colour;  // without alpha
  std::uint32_t alpha;
  float texw, texh, texx, texy;
};

// Finds where the edge from p to q meets the near plane. p must be nearer than the plane and q at
// or beyond it, so the divisor is positive and t lies between 0 and 1. With depths 4 and 16, t = 6
// / 12 = 0.5. Position and texture coordinates are interpolated in view space, before projection,
// and the new point is then projected at depth 10.
Corner cut(const Corner& p, const Corner& q, const DrawContext& c) {
  const float t = (kNear - p.z) / (q.z - p.z);
  Corner r;
  r.vx = p.vx + (q.vx - p.vx) * t;
  r.vy = p.vy + (q.vy - p.vy) * t;
  r.z = kNear;
  r.sx = r.vx * (c.d / kNear) + c.w2;
  r.sy = r.vy * (c.d / kNear) + c.h2;
  r.u = p.u + (q.u - p.u) * t;
  r.v = p.v + (q.v - p.v) * t;
  r.nearby = false;
  return r;
}

// Emits one triangle whose corners all lie at or beyond the near plane, so the division by depth
// cannot meet zero.
void emit(const Corner& p, const Corner& q, const Corner& r, const DrawContext& c) {
  if (c.cull) {
    // Twice the signed screen area. Corners (0,0), (10,0), (0,10) give 100 and are dropped; moving
    // the last to (0,-10) gives -100 and is drawn. An odd number of swaps reversed the corner
    // order, so the sign is turned back first. Zero area and NaN are dropped too.
    float area = (r.sy - p.sy) * (q.sx - p.sx) - (q.sy - p.sy) * (r.sx - p.sx);
    if (c.swaps & 1) area = -area;
    if (!(area < 0.0f)) return;
  }
  Vertex* w = REND_beginbatch(BATCH_TRIANGLE);
  const Corner* k[3] = {&p, &q, &r};
  for (int i = 0; i < 3; i++) {
    Vertex& v = w[i];
    v.sx = k[i]->sx;
    v.sy = k[i]->sy;
    // The factor is 1/30000, so a view depth of 30000 maps to 1.0.
    v.sz = k[i]->z * 3.333333333333334e-05f;
    v.rhw = 1.0f / k[i]->z;
    v.colour = c.alpha << 24 | c.colour;
    v.specular = 0;
    // Moves a 0-1 coordinate to the texture's place on its page: u = 0.5 with width 64 and origin
    // 128 gives 160.
    v.tu = c.texw * k[i]->u + c.texx;
    v.tv = c.texh * k[i]->v + c.texy;
  }
  REND_commitbatch();
}

// Walks the triangles in stored order, changing render state just when the material changes, and
// relies on the buffers that MODEL_projectvertices and the normal pass filled for this instance.
void drawtriangles(DisplayObject* object, ModelInstance* in) {
  const LoadedModel* m = in->model;
  const ModelOwned* o = in->owned;
  const ModelLayout& l = m->layout;
  const View* view = currentview ? currentview : VIEW_root();
  DrawContext c{};
  c.w2 = static_cast<float>(view->width / 2);
  c.h2 = static_cast<float>(view->height / 2);
  c.d = static_cast<float>(view->projdist);
  REND_setstate(ST_FILTER, 1);
  const float h = static_cast<float>(view->width) * 0.5f;
  // Sine of half the horizontal view angle. A normal whose depth part exceeds it points away from
  // the viewer even at the side edge of the view: width 640 and distance 320 give 0.707. The Z
  // scale is included because the normals went through the scaled matrix.
  const float threshold = h / std::sqrt(h * h + c.d * c.d) * in->scale[2];
  bool stage = false;
  if ((in->flags & MODELF_STAGE2) && object == modelbackdropobject() && modelsecondtexture() &&
      MODEL_textureunits() > 1) {
    REND_setstate(ST_TEXPAGE, modelsecondtexture()->page);
    REND_setstate(ST_TEXCOMBINE, 2);
    REND_pushstage();
    stage = true;
  }
  if (in->flags & MODELF_LODBIAS) REND_setstatefloat(ST_LODBIAS, in->lodbias);
  // No valid material index equals this value, so the first accepted triangle sets the state.
  std::uint32_t current = 0xFFFFFFFFu;
  ModelMaterial mat{};
  for (std::uint32_t i = 0; i < l.trianglecount; i++) {
    const ModelTriangle t = MDLD_triangle(m->bytes, l, i);
    if (t.material >= l.materialcount) continue;
    if (t.material != current) {
      current = t.material;
      mat = MDLD_material(m->bytes, l, current);
      // A material is textured when its flag is set and the handle exists; otherwise it is drawn
      // in its own flat colour with no page bound.
      if ((mat.flags & 1) && mat.texture < o->textures.size() && o->textures[mat.texture]) {
        const TexHandle* tex = o->textures[mat.texture];
        const ModelTexture rec = MDLD_texture(m->bytes, l, mat.texture);
        REND_setstate(ST_TEXPAGE, tex->page);
        REND_setstate(ST_TEXCOMBINE, 1);
        c.texw = static_cast<float>(rec.width);
        c.texh = static_cast<float>(rec.height);
        c.texx = static_cast<float>(tex->x);
        c.texy = static_cast<float>(tex->y);
        c.colour = 0xFFFFFF;
      } else {
        REND_setstate(ST_TEXPAGE, kNoTexture);
        REND_setstate(ST_TEXCOMBINE, 0);
        c.texw = c.texh = c.texx = c.texy = 0.0f;
        c.colour = static_cast<std::uint32_t>(mat.red) << 16 | static_cast<std::uint32_t>(mat.green) << 8 | mat.blue;
      }
    }
    // An early rejection before the corners are gathered; emit makes the exact test. facedepth is
    // filled just for instances with the cull flag, so the flag must be tested first.
    if ((in->flags & MODELF_CULL) && !(mat.sides & 1) && o->facedepth[3 * i + 2] > threshold) continue;
    Corner k[3];
    bool ok = true;
    for (int n = 0; n < 3; n++) {
      const std::uint32_t vi = t.corner[n];
      if (vi >= l.vertexcount) {
        ok = false;
        break;
      }
      const float* s = o->screen + 3 * vi;
      Corner& q = k[n];
      q.nearby = o->nearflags[vi] != 0;
      q.z = s[2];
      if (q.nearby) {
        q.vx = s[0];
        q.vy = s[1];
        q.sx = q.sy = 0.0f;
      } else {
        q.sx = s[0];
        q.sy = s[1];
        // Undoes the projection to recover the view point. With w2 = 320, distance 500 and depth
        // 1000, view x 100 was projected to 370, and (370 - 320) * 1000 / 500 gives 100 again.
        q.vx = (s[0] - c.w2) * s[2] / c.d;
        q.vy = (s[1] - c.h2) * s[2] / c.d;
      }
      q.u = t.uv[n][0];
      q.v = t.uv[n][1];
    }
    // A vertex index outside the model drops this triangle and the walk goes on.
    if (!ok) continue;
    // Near corners first, counting the swaps.
    c.swaps = 0;
    // After this sort the near corners lead, which leaves three cases to handle below. Far, far,
    // near takes two swaps and keeps its winding; far, near, far takes one and reverses it.
    for (int a = 0; a < 2; a++)
      for (int b = 0; b < 2 - a; b++)
        if (!k[b].nearby && k[b + 1].nearby) {
          std::swap(k[b], k[b + 1]);
          c.swaps++;
        }
    const int nearcount = k[0].nearby + k[1].nearby + k[2].nearby;
    // Wholly in front of the near plane, so nothing of it can be seen.
    if (nearcount == 3) continue;
    float level = in->level;
    if (mat.flags & 0x40) level = level * mat.alpha;
    const float a255 = level * 255.0f;
    // The range is tested before the cast, which would otherwise be undefined. A level of 0.5
    // gives 127; the mask keeps the low 8 bits, so a level above 1 wraps instead of saturating.
    const std::uint32_t alpha =
        (a255 > -2147483648.0f && a255 < 2147483648.0f) ? static_cast<std::uint32_t>(static_cast<std::int32_t>(a255)) & 0xFF : 0;
    if (alpha == 0) continue;
    c.alpha = alpha;
    c.cull = (in->flags & MODELF_CULL) != 0;
    if (nearcount == 0) {
      emit(k[0], k[1], k[2], c);
    } else if (nearcount == 1) {
      // Cutting off one corner leaves a four-sided shape, drawn as two triangles. Both keep the
      // corner order of the sorted triangle, so one swap count serves both.
      const Corner pq = cut(k[0], k[1], c), pr = cut(k[0], k[2], c);
      emit(k[1], k[2], pq, c);
      emit(pq, k[2], pr, c);
    } else {
      // With two corners cut off, a single smaller triangle around the far corner remains, again
      // in the sorted order.
      const Corner pr = cut(k[0], k[2], c), qr = cut(k[1], k[2], c);
      emit(pr, qr, k[2], c);
    }
  }
  if (stage) REND_popstage();
}

}  // namespace

int MODEL_textureunits() { return 1; }
// Keeps the pointer, not a copy, so the table must outlive its use; null removes the routines.
void MODEL_setsceneroutines(const ModelSceneRoutines* routines) { modelscene = routines; }

// Returns a counted reference that MODEL_releasedata must give back, or null when the entry cannot
// be had or fails its check.
LoadedModel* MODEL_loaddata(const ModelCreate* p) {
  if (!p) return nullptr;
  // Read before the entry is fetched, because it later decides whether the bytes must be prepared
  // and whether a refusal frees the entry.
  const bool inmemory = (PACK_entrystate(p->pack, p->entry) & PACK_LOADED) != 0;
  if (LoadedModel* m = findloaded(p->pack, p->entry)) {
    // A record is reused just while the pack still holds the entry at the same address; otherwise
    // its span would describe other memory, and a new record is made.
    if (inmemory && PACK_getentry(p->pack, p->entry) == m->bytes.data()) {
      m->refs++;
      return m;
    }
  }
  auto* data = static_cast<std::uint8_t*>(PACK_getentry(p->pack, p->entry));
  if (!data) {
    errorf("MODEL_loaddata - entry %u cannot be had\n", p->entry);
    return nullptr;
  }
  const std::span<std::uint8_t> bytes(data, PACK_entrysize(p->pack, p->entry));
  std::string why;
  ModelLayout layout;
  if (!MDLD_check(bytes, &layout, &why)) {
    errorf("MODEL_loaddata - model entry %u refused: %s\n", p->entry, why.c_str());
    // An entry that was in memory before this call may have other users, so it is left there.
    if (!inmemory) PACK_freeentry(p->pack, p->entry);
    return nullptr;
  }
  // Preparation follows the check because it works from the layout the check filled in.
  if (!inmemory || (bytes[8] & 1)) MDLD_prepare(bytes, layout);
  auto m = std::make_unique<LoadedModel>();
  m->pack = p->pack;
  m->entry = p->entry;
  m->bytes = bytes;
  m->layout = layout;
  m->positions.resize(3ull * layout.vertexcount);
  m->facenormals.resize(3ull * layout.trianglecount);
  MDLD_points(bytes, layout.positions, layout.vertexcount, m->positions.data());
  MDLD_points(bytes, layout.facenormals, layout.trianglecount, m->facenormals.data());
  m->refs = 1;
  loaded.push_back(std::move(m));
  return loaded.back().get();
}

// Null is accepted. The pack and entry numbers are read before the record is erased; after the
// last release the pointer is dead.
void MODEL_releasedata(LoadedModel* model) {
  if (!model || --model->refs > 0) return;
  PACK_freeentry(model->pack, model->entry);
  std::erase_if(loaded, [model](const std::unique_ptr<LoadedModel>& m) { return m.get() == model; });
}

int MODEL_loadedcount() { return static_cast<int>(loaded.size()); }

bool MODEL_checkentry(std::span<const std::uint8_t> data, std::string* why) { return MDLD_check(data, nullptr, why); }

// Registers the model routines as row 8 of the display classes, with the instance size that goes
// with them.
void MODEL_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[8];
  row.size = sizeof(ModelInstance);
  row.init = MODEL_create;
  row.free = MODEL_free;
  row.update = MODEL_update;
  row.render = MODEL_render;
}

// The cast is unchecked, so the object must be of the model class. Null when there is no object or
// instance; the setters below then do nothing.
ModelInstance* MODEL_instance(DisplayObject* object) {
  return object && object->instance ? static_cast<ModelInstance*>(object->instance) : nullptr;
}

int MODEL_drawable(DisplayObject* object) {
  const ModelInstance* in = MODEL_instance(object);
  return in && in->model && in->owned ? 1 : 0;
}

// Fills an instance either as a clone of another object or from a pack entry. A failed load leaves
// model and owned null, so the object exists with its default settings but draws nothing.
void MODEL_create(DisplayObject* object, void* parameters) {
  ModelInstance* in = MODEL_instance(object);
  const auto* p = static_cast<const ModelCreate*>(parameters);
  if (!in || !p) return;
  if (p->source) {
    const ModelInstance* src = MODEL_instance(p->source);
    if (src) {
      *in = *src;
      in->flags |= MODELF_CLONE;
      // The model's own count is not raised: the shared group already holds that reference and
      // gives it up when its last user goes.
      if (in->owned) in->owned->refs++;
    }
    return;
  }
  std::memset(in, 0, sizeof *in);
  in->entry = p->entry;
  in->pack = p->pack;
  in->pass = 7;
  in->scale[0] = in->scale[1] = in->scale[2] = 1.0f;
  in->lodbias = -0.5f;
  in->level = 1.0f;
  in->flags = MODELF_CULL;
  if (p->flags & 0x100) in->flags |= MODELF_LODBIAS;
  if (p->flags & 0x200) in->flags |= MODELF_STAGE2;
  LoadedModel* m = MODEL_loaddata(p);
  if (!m) return;
  auto* o = new ModelOwned{};
  o->refs = 1;
  o->model = m;
  const ModelLayout& l = m->layout;
  o->view = static_cast<float*>(heapblock(12ull * l.vertexcount));
  o->facedepth = static_cast<float*>(heapblock(12ull * l.trianglecount));
  o->screen = static_cast<float*>(heapblock(12ull * l.vertexcount));
  o->nearflags = static_cast<std::uint8_t*>(heapblock(l.vertexcount));
  bool ok = o->view && o->facedepth && o->screen && o->nearflags;
  // Palettes first, since palettised textures need their ids.
  if (ok && l.texturecount > 0) ok = makepalettes(o, m) && maketextures(o, m, p->flags, p->entry);
  if (!ok) {
    errorf("MODEL_create - entry %u: no memory or textures for the object\n", p->entry);
    releaseowned(o);
    return;
  }
  // Set last, so an instance never points at a group that failed partway.
  in->model = m;
  in->owned = o;
}

void MODEL_free(DisplayObject* object) {
  ModelInstance* in = MODEL_instance(object);
  if (!in) return;
  // Textures and buffers survive while a clone still uses them. Clearing both pointers makes a
  // repeated call do nothing.
  releaseowned(in->owned);
  in->owned = nullptr;
  in->model = nullptr;
}

std::int32_t MODEL_update(DisplayObject*) { return 0; }

// Queues the drawing. The pass is read now, but the rest of the instance is read when MODEL_draw
// runs, so the object must still exist then.
void MODEL_render(DisplayObject* object, OrderingTable* table) {
  ModelInstance* in = MODEL_instance(object);
  if (!in) return;
  PRIM_addcallback(table, MODEL_draw, object, in->pass);
}

// Expects the main top to be in float form already. Translation, rotation and scale are issued in
// that order, and each one acts before those already in the matrix, so a vertex is scaled first,
// then rotated, then moved.
void MODEL_applytransform(ModelInstance* in, float x, float y, float z) {
  if (in->flags & MODELF_FOLLOW) {
    const View* v = currentview ? currentview : VIEW_root();
    // A reversed view flips x and y but not z: x = 10 becomes 48, or -48 when reversed.
    const float g = v && VIEW_isreversed(v) ? -kRender : kRender;
    in->position[0] = x * g;
    in->position[1] = y * g;
    in->position[2] = z * kRender;
  }
  mathtable.vectrans(in->position);
  const float* r = in->rotation;
  // The two special rotation orders apply just to following objects, and the first wins when both
  // flags are set. In each branch the rotation issued last turns the vertex first.
  if ((in->flags & MODELF_FOLLOW) && (in->flags & MODELF_ZYX)) {
    mathtable.matrotz(r[2]);
    mathtable.matroty(r[1]);
    mathtable.matrotx(r[0]);
  } else if ((in->flags & MODELF_FOLLOW) && (in->flags & MODELF_EXTRA)) {
    mathtable.matrotz(in->extra);
    mathtable.matroty(-r[2]);
    mathtable.matrotz(r[1]);
    mathtable.matrotx(r[0]);
  } else {
    mathtable.matrotx(r[0]);
    mathtable.matroty(r[1]);
    mathtable.matrotz(r[2]);
  }
  mathtable.matscale(in->scale[0], in->scale[1], in->scale[2]);
}

// Fills the view, screen and near-flag buffers. The half sizes and distance must be computed as in
// drawtriangles, which undoes this projection for triangles that cross the near plane.
void MODEL_projectvertices(ModelInstance* in) {
  const LoadedModel* m = in->model;
  ModelOwned* o = in->owned;
  const View* view = currentview ? currentview : VIEW_root();
  const float w2 = static_cast<float>(view->width / 2), h2 = static_cast<float>(view->height / 2);
  const float d = static_cast<float>(view->projdist);
  const std::uint32_t n = m->layout.vertexcount;
  mathtable.vecmultrans(m->positions.data(), o->view, n);
  for (std::uint32_t i = 0; i < n; i++) {
    const float* v = o->view + 3 * i;
    float* s = o->screen + 3 * i;
    if (v[2] >= kNear) {
      s[0] = v[0] * d / v[2] + w2;
      s[1] = v[1] * d / v[2] + h2;
      o->nearflags[i] = 0;
    } else {
      // Too close to project, so the view x and y are stored instead; the near flag tells
      // drawtriangles which kind of point it is reading.
      s[0] = v[0];
      s[1] = v[1];
      o->nearflags[i] = 1;
    }
    s[2] = v[2];
  }
}

void MODEL_draw(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  ModelInstance* in = MODEL_instance(object);
  if (!in || !in->model || !in->owned) return;
  // Remembered so that the stack can be popped back to this depth at the end.
  const std::int32_t depth = matrixstack.depth;
  // The push makes a copy, so the conversion to float and the object's transform leave the
  // caller's fixed-point matrix unchanged.
  if (!MAT_push()) return;
  MAT_tofloat();
  MODEL_applytransform(in, static_cast<float>(object->x) / 65536.0f, static_cast<float>(object->y) / 65536.0f,
                       static_cast<float>(object->z) / 65536.0f);
  MODEL_projectvertices(in);
  if (in->flags & MODELF_CULL)
    mathtable.vecmulzonly(in->model->facenormals.data(), in->owned->facedepth, in->model->layout.trianglecount);
  drawtriangles(object, in);
  while (matrixstack.depth > depth) MAT_pop();
}

void MODEL_setrotation(DisplayObject* object, std::int16_t x, std::int16_t y, std::int16_t z) {
  if (ModelInstance* in = MODEL_instance(object)) {
    in->rotation[0] = fromangle(x);
    in->rotation[1] = fromangle(y);
    in->rotation[2] = fromangle(z);
  }
}

void MODEL_getrotation(DisplayObject* object, std::uint16_t out[3]) {
  if (ModelInstance* in = MODEL_instance(object))
    for (int i = 0; i < 3; i++) out[i] = toangle(in->rotation[i]);
}

// The sum is not wrapped to one turn; MODEL_getrotation wraps it when reading.
void MODEL_addrotation(DisplayObject* object, std::int16_t x, std::int16_t y, std::int16_t z) {
  if (ModelInstance* in = MODEL_instance(object)) {
    in->rotation[0] += fromangle(x);
    in->rotation[1] += fromangle(y);
    in->rotation[2] += fromangle(z);
  }
}

// Factors are 16.16, so 0x18000 sets a scale of 1.5.
void MODEL_setscalexyz(DisplayObject* object, const std::int32_t v[3]) {
  if (ModelInstance* in = MODEL_instance(object))
    for (int i = 0; i < 3; i++) in->scale[i] = static_cast<float>(v[i]) / 65536.0f;
}

void MODEL_getscalexyz(DisplayObject* object, std::int32_t out[3]) {
  if (ModelInstance* in = MODEL_instance(object))
    for (int i = 0; i < 3; i++) out[i] = MAT_fixedfromfloat(in->scale[i]);
}

void MODEL_multiplyscale(DisplayObject* object, const std::int32_t v[3]) {
  if (ModelInstance* in = MODEL_instance(object))
    for (int i = 0; i < 3; i++) in->scale[i] = in->scale[i] * (static_cast<float>(v[i]) / 65536.0f);
}

// Takes effect just for instances with the MODELF_LODBIAS flag, which creation sets when mipmaps
// are asked for.
void MODEL_setlodbias(DisplayObject* object, float bias) {
  if (ModelInstance* in = MODEL_instance(object)) in->lodbias = bias;
}
void MODEL_setlevel(DisplayObject* object, std::uint8_t level) {
  if (ModelInstance* in = MODEL_instance(object)) in->level = static_cast<float>(level) / 255.0f;
}
// From the next draw on, the position is taken from the object's own coordinates instead of the
// one kept in the instance.
void MODEL_setflag(DisplayObject* object) {
  if (ModelInstance* in = MODEL_instance(object)) in->flags |= MODELF_FOLLOW;
}
void MODEL_setflags(DisplayObject* object, std::uint32_t mask) {
  if (ModelInstance* in = MODEL_instance(object)) in->flags |= mask;
}
void MODEL_clearflags(DisplayObject* object, std::uint32_t mask) {
  if (ModelInstance* in = MODEL_instance(object)) in->flags &= ~mask;
}
void MODEL_setpass(DisplayObject* object, std::uint32_t pass) {
  if (ModelInstance* in = MODEL_instance(object)) in->pass = pass;
}

// Gives a part's box in object units as 16.16, with the instance's scale but without its rotation
// or position. A missing model or a part out of range gives a zero box and 0.
int MODEL_getpartbox(DisplayObject* object, std::int32_t min[3], std::int32_t max[3], std::uint8_t part) {
  ModelInstance* in = MODEL_instance(object);
  if (!in || !in->model || part >= in->model->layout.boxcount) {
    for (int i = 0; i < 3; i++) min[i] = max[i] = 0;
    return 0;
  }
  float box[6];
  MDLD_points(in->model->bytes, in->model->layout.boxes + MDLD_BOXBYTES * part, 2, box);
  for (int i = 0; i < 3; i++) {
    // Dividing by 4.8 leaves render units: 48 at scale 1 comes out as about 10.
    min[i] = MAT_fixedfromfloat(box[i] * in->scale[i] * 0.20833333333333331f);
    max[i] = MAT_fixedfromfloat(box[3 + i] * in->scale[i] * 0.20833333333333331f);
  }
  return 1;
}

// Works on the first palette alone. That palette belongs to the shared group, so clones change
// colour as well.
void MODEL_cyclepalette(DisplayObject* object, std::uint8_t first, std::uint8_t last) {
  ModelInstance* in = MODEL_instance(object);
  if (!in || !in->owned || in->owned->palettes.empty() || last < first) return;
  const std::int32_t id = in->owned->palettes[0];
  const ColourTable* pal = PIXF_getpalette(id);
  if (!pal || last >= pal->count) return;
  // Computed wider than a byte, so the full range 0 to 255 gives 256 entries.
  const std::uint32_t n = last - first + 1u;
  std::vector<std::uint8_t> e(4ull * n);
  if (!PIXF_getpaletteentries(id, first, n, e)) return;
  // Moves the colours down by one entry, the first going to the end: A B C becomes B C A.
  std::rotate(e.begin(), e.begin() + 4, e.end());
  const ColourTable table{0xFF0000, 0xFF00, 0xFF, 0xFF000000u, n, 32, e};
  PIXF_setpaletteentries(id, first, n, &table);
  // The textures hold pixels made from the old colours until they are told of the change.
  TEX_palettechanged(id);
}

std::intptr_t MODEL_stub(std::intptr_t value) { return value; }

// A number outside 0 to 6 keeps the current set, so the index stays valid for the lookups below.
void MODEL_selectsettings(int n) {
  if (n >= 0 && n < 7) lightset = n;
}
const LightSet* MODEL_settings() { return &kLightSets[lightset]; }
const Light* MODEL_settingsentry(int i) {
  return i >= 0 && i < 7 ? &kLightSets[lightset].lights[i] : nullptr;
}

void MODEL_init() {
  RASM_cpuclass();
  ssepath = cpuhassse;
  (void)ssepath;
}

void MODEL_nop() {}

// Splits points of three floats into separate x, y and z arrays aligned to 16 bytes, or
// zero-filled ones when points is null. The structure is reset without freeing, so it must not
// still own blocks on entry.
int MODEL_createsoa(const float* points, ModelSoa* soa, std::uint32_t count) {
  if (!soa) return 0;
  *soa = ModelSoa{};
  for (int a = 0; a < 3; a++) {
    soa->blocks[a] = heapblock(4ull * count + 32);
    if (!soa->blocks[a]) {
      MODEL_freesoa(soa);
      return 0;
    }
    // Rounds up to a multiple of 16: 0x1008 becomes 0x1010. That skips at most 15 bytes, which the
    // 32 spare ones cover. The unrounded pointer stays in blocks because that is the one to free.
    const auto at = (reinterpret_cast<std::uintptr_t>(soa->blocks[a]) + 15) & ~std::uintptr_t{15};
    soa->arrays[a] = reinterpret_cast<float*>(at);
    for (std::uint32_t i = 0; i < count; i++) soa->arrays[a][i] = points ? points[3 * i + a] : 0.0f;
  }
  return 1;
}

// Copes with a partly built structure, as MODEL_createsoa leaves after a failed allocation, and
// nulls the pointers so that a second call frees nothing.
void MODEL_freesoa(ModelSoa* soa) {
  if (!soa) return;
  for (void*& b : soa->blocks) {
    freeheap(b);
    b = nullptr;
  }
  for (float*& a : soa->arrays) a = nullptr;
}

// The inverse of the split in MODEL_createsoa; an array that is missing reads as zeros.
void MODEL_soatopoints(const ModelSoa* soa, float* points, std::uint32_t count) {
  if (!soa || !points) return;
  for (std::uint32_t i = 0; i < count; i++)
    for (int a = 0; a < 3; a++) points[3 * i + a] = soa->arrays[a] ? soa->arrays[a][i] : 0.0f;
}

void MODEL_normalize(float v[3]) {
  const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // A zero vector, or one whose squared length is NaN, is left as it is rather than divided. (3,
  // 0, 4) has squared length 25 and becomes (0.6, 0, 0.8).
  if (!(s > 0.0f)) return;
  const float k = 1.0f / std::sqrt(s);
  for (int i = 0; i < 3; i++) v[i] = v[i] * k;
}
