/*
 * Turns the bytes of an effect project into a list of named effects and hands out parameter copies
 * of single effects. FFP_loadproject lets parse walk the bytes front to back, while readname and
 * readcomponent check fixed-size slices of them. The first broken rule is logged by refuse, and
 * its false travels up until the half-filled project is deleted. FFP_createeffects copies what it
 * finds, so its result does not depend on the project staying loaded and needs its own release.
 */
#include "core/input/ffproject.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"

// Kept out of the header, so other code holds only a pointer. After a successful parse each effect
// has a unique name and 1 to 4 components.
struct FfProject {
  struct Effect {
    std::string name;
    std::vector<plat::EffectParams> components;
  };
  std::vector<Effect> effects;
};

namespace {

// Little-endian fields of a span whose length the caller has checked.
std::uint32_t u8at(std::span<const std::uint8_t> b, std::size_t at) { return b[at]; }
// The shift binds tighter than the or: bytes 0x10 0x27 give 0x2710, which is 10000.
std::uint32_t u16at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32at(std::span<const std::uint8_t> b, std::size_t at) {
  return u16at(b, at) | u16at(b, at + 2) << 16;
}
std::int32_t i32at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(u32at(b, at));
}
// The cast to 16 bits brings the sign back: 0xD8F0 becomes -10000 rather than 55536.
std::int32_t i16at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(u16at(b, at));
}

// The constant false lets a check log and fail in one return statement.
bool refuse(const char* what, std::uint32_t value) {
  errorf("FFP_loadproject - %s (%u)\n", what, value);
  return false;
}

// Stops at the first NUL or after 16 bytes, and writes the result only once the whole field has
// passed.
bool readname(std::span<const std::uint8_t> b, std::string* out) {
  std::string name;
  std::size_t i = 0;
  for (; i < FFP_NAMEBYTES && b[i]; i++) {
    const char c = static_cast<char>(b[i]);
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
    if (!ok) return refuse("BAD CHARACTER IN AN EFFECT NAME", b[i]);
    name.push_back(c);
  }
  // Carries on from where the name ended; after a full 16 characters there is nothing left to
  // check.
  for (; i < FFP_NAMEBYTES; i++)
    if (b[i]) return refuse("BYTES AFTER THE END OF AN EFFECT NAME", static_cast<std::uint32_t>(i));
  if (name.empty()) return refuse("EMPTY EFFECT NAME", 0);
  *out = std::move(name);
  return true;
}

// Expects a slice of exactly FFP_COMPONENTBYTES, since the field readers check no bounds. The
// result is built in a local, so a refused component leaves the output untouched.
bool readcomponent(std::span<const std::uint8_t> c, plat::EffectParams* out) {
  const std::uint32_t type = u8at(c, 0);
  // Checked before the cast, so no number outside 1..7 becomes an EffectType.
  if (type < 1 || type > 7) return refuse("UNKNOWN COMPONENT TYPE", type);
  if (c[1]) return refuse("RESERVED COMPONENT BYTE NOT ZERO", c[1]);
  plat::EffectParams p;
  p.type = static_cast<plat::EffectType>(type);
  p.attack_ms = u16at(c, 2);
  p.duration_ms = u32at(c, 4);
  p.gain = u32at(c, 8);
  const std::uint32_t direction = u32at(c, 12);
  p.level = i32at(c, 16);
  const std::uint32_t extra = u32at(c, 20);
  p.offset = i16at(c, 24);
  p.fade_ms = u16at(c, 26);
  if (p.gain > 10000) return refuse("GAIN ABOVE 10000", p.gain);
  if (direction >= 36000) return refuse("DIRECTION OUT OF RANGE", direction);
  p.direction = static_cast<std::int32_t>(direction);
  // The diagnostic prints unsigned numbers, so a level of -10001 shows up as 4294957295.
  if (p.level < -10000 || p.level > 10000) return refuse("LEVEL OUT OF RANGE", static_cast<std::uint32_t>(p.level));
  if (p.offset < -10000 || p.offset > 10000) return refuse("OFFSET OUT OF RANGE", static_cast<std::uint32_t>(p.offset));
  // The same 32-bit field is a period for waves and a dead band for conditions, so it can be
  // judged only once the type is known.
  switch (p.type) {
    case plat::EffectType::Constant:
      if (extra || p.offset) return refuse("A CONSTANT FORCE WITH A PERIOD OR OFFSET", extra);
      break;
    case plat::EffectType::Square:
    case plat::EffectType::Sine:
    case plat::EffectType::Triangle:
      if (extra < 1 || extra > 0xFFFF) return refuse("PERIOD OUT OF RANGE", extra);
      p.period_ms = extra;
      break;
    case plat::EffectType::Spring:
    case plat::EffectType::Damper:
    case plat::EffectType::Inertia:
      if (extra > 10000) return refuse("DEAD BAND ABOVE 10000", extra);
      p.deadband = extra;
      break;
  }
  *out = p;
  return true;
}

bool parse(std::span<const std::uint8_t> b, FfProject* out) {
  if (b.size() < FFP_HEADERBYTES) return refuse("SHORTER THAN ITS HEADER", static_cast<std::uint32_t>(b.size()));
  if (std::memcmp(b.data(), "TFFP", 4) != 0) return refuse("NOT AN EFFECT PROJECT", u32at(b, 0));
  if (u16at(b, 4) != FFP_VERSION) return refuse("UNKNOWN VERSION", u16at(b, 4));
  const std::uint32_t count = u16at(b, 6);
  if (count < 1 || count > FFP_MAXEFFECTS) return refuse("BAD EFFECT COUNT", count);
  std::size_t at = FFP_HEADERBYTES;
  for (std::uint32_t e = 0; e < count; e++) {
    // The position never passes the end, because each advance is checked first; the unsigned
    // subtraction therefore cannot wrap.
    if (b.size() - at < FFP_RECORDBYTES) return refuse("EFFECT RECORD CUT SHORT", e);
    const auto rec = b.subspan(at, FFP_RECORDBYTES);
    FfProject::Effect effect;
    if (!readname(rec, &effect.name)) return false;
    const std::uint32_t parts = u8at(rec, 16);
    if (parts < 1 || parts > FFP_MAXCOMPONENTS) return refuse("BAD COMPONENT COUNT", parts);
    if (rec[17] || rec[18] || rec[19]) return refuse("RESERVED RECORD BYTES NOT ZERO", e);
    for (const FfProject::Effect& other : out->effects)
      if (other.name == effect.name) return refuse("EFFECT NAMED TWICE", e);
    at += FFP_RECORDBYTES;
    // Counts the whole components that still fit: 60 bytes left hold 60 / 28 = 2, so a record
    // announcing 3 is refused.
    if ((b.size() - at) / FFP_COMPONENTBYTES < parts) return refuse("COMPONENTS CUT SHORT", e);
    for (std::uint32_t c = 0; c < parts; c++) {
      plat::EffectParams p;
      if (!readcomponent(b.subspan(at, FFP_COMPONENTBYTES), &p)) return false;
      effect.components.push_back(p);
      at += FFP_COMPONENTBYTES;
    }
    out->effects.push_back(std::move(effect));
  }
  // The position must land exactly on the end of the bytes.
  if (at != b.size()) return refuse("BYTES AFTER THE LAST EFFECT", static_cast<std::uint32_t>(b.size() - at));
  return true;
}

}  // namespace

FfProject* FFP_loadproject(std::span<const std::uint8_t> bytes) {
  auto* p = new FfProject;
  // Effects read before the bad one are already in the project, so a failure discards all of it.
  if (!parse(bytes, p)) {
    delete p;
    return nullptr;
  }
  return p;
}

void FFP_releaseproject(FfProject* project) { delete project; }

int FFP_effectcount(const FfProject* project) { return project ? static_cast<int>(project->effects.size()) : 0; }

FfEffectStructs* FFP_createeffects(const FfProject* project, const char* name) {
  if (!project || !name) return nullptr;
  for (const FfProject::Effect& e : project->effects) {
    // An exact comparison: letter case and blanks count.
    if (e.name != name) continue;
    auto* s = new FfEffectStructs{};
    s->count = static_cast<std::uint32_t>(e.components.size());
    // The fixed array has room because parse refuses more than FFP_MAXCOMPONENTS parts.
    for (std::uint32_t i = 0; i < s->count; i++) s->params[i] = e.components[i];
    return s;
  }
  return nullptr;
}

void FFP_releaseeffects(FfEffectStructs* structs) { delete structs; }
