/*
 * Restarts the texture manager with a byte budget that follows the texel size.
 */
#include "softrender/swtextures.h"

#include "core/debug.h"
#include "core/shelllog.h"
#include "render/textures/texman.h"

// Kind 1 gets 32 * 65536 * 2 = 4194304 bytes, any other kind 2097152.
std::uint32_t SWR_texturebudget(int kind) {
  const std::uint32_t texel = kind == 1 ? 2 : 1;
  return SWR_TEXTUREPAGES * 256 * 256 * texel;
}

int SWR_starttextures(int kind) {
  SHELL_step("SWR_starttextures");
  TEX_shutdown();
  if (!TEX_init(SWR_texturebudget(kind)) || !TEX_restore()) {
    errorf("SWR_starttextures - NO TEXTURE PAGES\n");
    return 0;
  }
  return 1;
}

void SWR_closetextures() { TEX_shutdown(); }
