/*
 * Counts and forwards cursor sounds, formats heights and card values, trims texts to a width and
 * keeps one block of shared pictures. The sounds go through presentsoundroutines, whose pointers
 * start null, so each is tested before a call. GFX_loadpix sizes the entries, reads them into a
 * local block and publishes block, spans and flag together at the end; GFX_pix then hands out
 * views into it that end with GFX_freepix.
 */
#include "render/2d/presenthelp.h"

#include "core/debug.h"
#include "core/gamemain.h"
#include "core/files/pack.h"
#include "core/shelllog.h"
#include "render/images/font.h"
#include "render/images/picobject.h"

namespace {
int movesounds = 0;
int selectsounds = 0;

// The shared pictures: one block, one span per entry into it.
std::vector<std::uint8_t> pixblock;
std::span<const std::uint8_t> pixspans[GFX_PIXCOUNT];
bool pixloaded = false;
}  // namespace

PresentSoundRoutines presentsoundroutines = {nullptr, nullptr, nullptr};

// The game thread's splash loads the shared pictures through its routine,
// filled when this module starts.
namespace {
// The constant exists only so that its initialiser makes the assignment during static
// initialisation.
[[maybe_unused]] const bool presenthelp_splashfilled = [] {
  gameloadsharedpix = GFX_loadpix;
  return true;
}();
}  // namespace

void GFX_movesound() {
  movesounds++;
  if (presentsoundroutines.playeffectat) presentsoundroutines.playeffectat(35, 70, 0xF800, 0);
}
void GFX_selectsound() {
  selectsounds++;
  if (presentsoundroutines.playeffectat) presentsoundroutines.playeffectat(36, 70, 0x0800, 0);
}
int GFX_playeffect(int effect, int volume, int pan) {
  return presentsoundroutines.playeffect ? presentsoundroutines.playeffect(effect, volume, pan) : 0;
}
void GFX_selectsoundpitched() {
  if (presentsoundroutines.playeffectpitch) presentsoundroutines.playeffectpitch(36, 75, 70, 16);
}
int GFX_movesounds() { return movesounds; }
int GFX_selectsounds() { return selectsounds; }

std::string GFX_heighttext(int inches) {
  if (inches < 0) inches = 0;
  return std::to_string(inches / 12) + "'" + std::to_string(inches % 12) + "\"";
}

int GFX_fittext(std::string& text, int width, const std::function<int(std::string_view)>& measure) {
  // A width of 300 becomes 44 here; a single character wider than the limit stays, so the result
  // can exceed it.
  width &= 0xFF;
  int w = measure(text);
  while (w > width && text.size() > 1) {
    text.pop_back();
    w = measure(text);
  }
  return w;
}

int GFX_fittext(std::string& text, int width, int font) {
  return GFX_fittext(text, width, [font](std::string_view t) { return static_cast<int>(FONT_textwidth(font, t)); });
}

std::int32_t GFX_scalevalue(std::int32_t value, int kind) {
  switch (kind) {
    case 0:
    case 1:
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16);
    case 2:
    case 5: {
      // 0x00030007 has v = 7 and divisor 10, so the fraction is 458752 / 10 = 45875 and the result
      // is 242483, about 3.7.
      const std::uint32_t v = static_cast<std::uint32_t>(value) & 0xFFFFu;
      std::uint32_t divisor = 100000;
      if (v < 10)
        divisor = 10;
      else if (v < 100)
        divisor = 100;
      else if (v < 1000)
        divisor = 1000;
      else if (v < 10000)
        divisor = 10000;
      const std::uint32_t whole = static_cast<std::uint32_t>(value) & 0xFFFF0000u;
      return static_cast<std::int32_t>(whole + static_cast<std::uint32_t>((std::uint64_t{v} << 16) / divisor));
    }
    case 6:
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(100 - value) << 16);
    default:
      return 0;
  }
}

std::vector<std::uint8_t> GFX_allocbits(int n) {
  if (n < 0) n = 0;
  // The extra byte leaves room for bit n itself: 8 items get 2 bytes and 0 items get 1.
  return std::vector<std::uint8_t>(static_cast<std::size_t>(n / 8 + 1), 0);
}

bool GFX_loadpix() {
  SHELL_step("GFX_loadpix");
  // A loaded block is kept even if another bank is current by now; GFX_freepix must come first to
  // read again.
  if (pixloaded) return true;
  const std::uint16_t bank = PIC_getbank();
  if (bank == PACK_NONE) {
    errorf("GFX_loadpix - NO PICTURE BANK IS OPEN\n");
    return false;
  }
  std::size_t offsets[GFX_PIXCOUNT];
  std::uint32_t sizes[GFX_PIXCOUNT];
  std::size_t total = 0;
  for (int i = 0; i < GFX_PIXCOUNT; i++) {
    if (GFX_PIXENTRIES[i] >= PACK_entrycount(bank)) {
      errorf("GFX_loadpix - THE BANK HAS NO ENTRY %u\n", GFX_PIXENTRIES[i]);
      return false;
    }
    sizes[i] = PACK_entrysize(bank, GFX_PIXENTRIES[i]);
    offsets[i] = total;
    // Rounds up to a multiple of 4, so a 10-byte entry takes 12; its span still shows 10.
    total += (sizes[i] + 3u) & ~std::size_t{3};
  }
  std::vector<std::uint8_t> block(total, 0);
  for (int i = 0; i < GFX_PIXCOUNT; i++) {
    if (sizes[i] && !PACK_readentry(bank, GFX_PIXENTRIES[i], block.data() + offsets[i])) {
      errorf("GFX_loadpix - ENTRY %u CANNOT BE READ\n", GFX_PIXENTRIES[i]);
      return false;
    }
    // The block is ours: the bank keeps no pointer into it.
    PACK_setentry(bank, GFX_PIXENTRIES[i], nullptr);
    PACK_unlock(bank, GFX_PIXENTRIES[i]);
  }
  // The spans are built from pixblock after the move, when the bytes are in their final owner.
  pixblock = std::move(block);
  for (int i = 0; i < GFX_PIXCOUNT; i++) pixspans[i] = std::span<const std::uint8_t>(pixblock.data() + offsets[i], sizes[i]);
  pixloaded = true;
  return true;
}

std::span<const std::uint8_t> GFX_pix(int i) {
  if (!pixloaded || i < 0 || i >= GFX_PIXCOUNT) return {};
  return pixspans[i];
}

bool GFX_pixloaded() { return pixloaded; }

void GFX_freepix() {
  pixblock.clear();
  pixblock.shrink_to_fit();
  // Emptied so that no stored span points into the released block; spans handed out earlier become
  // invalid.
  for (auto& s : pixspans) s = {};
  pixloaded = false;
}
