#include "core/seams/frontend_seam.h"

std::uint16_t FE_submode = 0;

namespace {
constexpr int kSlideQueue = 64;
FeSlide slides[kSlideQueue];
int slidecount = 0;
}  // namespace

void FE_queueslide(DisplayObject* object, int offset, int kind, int speed) {
  if (slidecount >= kSlideQueue) return;
  slides[slidecount++] = FeSlide{object, offset, kind, speed};
}
int FESEAM_slidecount() { return slidecount; }
FeSlide FESEAM_slide(int n) { return n >= 0 && n < slidecount ? slides[n] : FeSlide{}; }
void FESEAM_clearslides() { slidecount = 0; }
