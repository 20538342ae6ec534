#include "core/framedraw.h"

#include <algorithm>
#include <cstdio>

#include "core/appstate.h"
#include "platform/device3d/device3d.h"
#include "platform/options.h"
#include "platform/script.h"

namespace {

struct FrameDrawState {
  FrameDrawPlan plan;
  std::uint64_t behindseen = 0;
  std::uint64_t drawn = 0;
  std::uint64_t skipped = 0;
};
FrameDrawState fdraw;

// Alt+C by its scan code; any key event of that code counts, whatever its
// modifiers, since drawing a few frames too many costs nothing but time.
constexpr std::uint64_t kShotKey = 0x2E;

}  // namespace

FrameDrawPlan FDRAW_plan(const plat::RunOptions& options, const plat::InputScript& script) {
  FrameDrawPlan plan;
  plan.ondemand = options.headless && !options.draw_all;
  plan.snapshotat = options.snapshot_at;
  plan.lastframe = options.frames;
  for (const plat::ScriptEvent& e : script.events) {
    if (e.verb != "key" || e.args.empty()) continue;
    std::uint64_t code = 0;
    if (!plat::script_number(e.args[0], 0xFFFF, &code) || code != kShotKey) continue;
    if (e.when != plat::ScriptEvent::When::Frame) {
      plan.ondemand = false;  // a shot by time: its frame is not known ahead
      break;
    }
    plan.shots.push_back(e.at);
  }
  std::sort(plan.shots.begin(), plan.shots.end());
  return plan;
}

bool FDRAW_wanted(const FrameDrawPlan& plan, std::uint64_t frame, bool quitting) {
  if (!plan.ondemand || quitting) return true;
  if (plan.snapshotat >= 0 && frame == static_cast<std::uint64_t>(plan.snapshotat)) return true;
  // The last frame of a --frames run, and any after it while the game ends.
  if (plan.lastframe >= 0 && frame >= static_cast<std::uint64_t>(plan.lastframe)) return true;
  // The first shot at or after frame - SHOTAFTER decides.
  const std::uint64_t from = frame > FDRAW_SHOTAFTER ? frame - FDRAW_SHOTAFTER : 0;
  const auto it = std::lower_bound(plan.shots.begin(), plan.shots.end(), from);
  return it != plan.shots.end() && *it <= frame + FDRAW_SHOTBEFORE;
}

void FDRAW_start(const FrameDrawPlan& plan) {
  fdraw = FrameDrawState{};
  fdraw.plan = plan;
  fdraw.behindseen = plat::dev3d::behind_reads();
}

void FDRAW_stop() {
  fdraw = FrameDrawState{};
  plat::dev3d::set_pixels_wanted(true);
}

void FDRAW_beginframe(std::uint64_t frame) {
  if (!fdraw.plan.ondemand) {
    fdraw.drawn++;
    return;
  }
  const std::uint64_t behind = plat::dev3d::behind_reads();
  if (behind != fdraw.behindseen) {
    std::fprintf(stderr,
                 "frames drawn on demand: a frame before frame %llu needed the pixels of a frame that was not "
                 "drawn; every frame is drawn from here (--draw-all draws them all)\n",
                 static_cast<unsigned long long>(frame));
    fdraw.plan.ondemand = false;
    plat::dev3d::set_pixels_wanted(true);
    fdraw.drawn++;
    return;
  }
  const bool wanted = FDRAW_wanted(fdraw.plan, frame, appstatus.load() == APP_QUITTING);
  plat::dev3d::set_pixels_wanted(wanted);
  (wanted ? fdraw.drawn : fdraw.skipped)++;
}

std::uint64_t FDRAW_drawncount() { return fdraw.drawn; }
std::uint64_t FDRAW_skippedcount() { return fdraw.skipped; }
