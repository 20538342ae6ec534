// Views and the frame.
//
// A view is a rectangle of the screen through which one display layer is
// drawn: a 2D view shows menus and overlays, a 3D view with a camera
// routine shows the stadium. Views form one list ordered by priority,
// headed by a root view that covers the whole screen and carries the
// background colour. VIEW_renderframe is the heartbeat of every screen
// loop and of the match.
#pragma once

struct ScreenDesc;

#include <cstdint>

struct DisplayLayer;
struct OrderingTable;
struct View;

using CameraRoutine = void (*)(View* view);

struct ViewConfig {
  std::uint16_t refwidth;   // 640
  std::uint16_t refheight;  // 480
  std::uint16_t depth;      // 16, kept but not used
  std::uint16_t maxviews;   // 7
  std::uint16_t unused1[2];
  std::uint16_t projdist;   // 600
  std::uint16_t unused2[7];
};

enum ViewFlags : std::uint8_t {
  VIEWF_ENABLED = 0x08,
  VIEWF_VIDEOWINDOW = 0x10,
};
enum ViewFlags2 : std::uint8_t {
  VIEWF2_MIRRORED = 0x01,
  VIEWF2_CAMERA = 0x02,
};

struct View {
  View* next;
  std::uint16_t projdist;
  std::uint8_t bgred, bggreen, bgblue;
  std::uint16_t right, bottom;
  std::uint16_t angles[3];
  std::int16_t renderpos[3];
  std::int16_t position[3];
  CameraRoutine camera;
  void* cameradata;
  std::uint16_t x0, y0, width, height;
  std::uint16_t priority;
  std::uint8_t flags;
  std::uint8_t flags2;
  float halfwidth, halfheight;
  float centrex, centrey;
  float scalex, scaley;
  DisplayLayer* layer;
  OrderingTable* table;
};

inline constexpr ViewConfig VIEW_defaultconfig = {640, 480, 16, 7, {56, 72}, 600, {3, 255, 255, 255, 0, 14336, 0}};

extern View* viewlist;  // the root view, head of the list
extern View* currentview;
extern std::uint16_t viewright, viewbottom;
extern std::uint8_t frameparity;

View* VIEW_root();
int VIEW_init(const ViewConfig* config);
void VIEW_shutdown();
// Null (with a diagnostic) when every view of the pool is in use.
View* VIEW_create(std::uint16_t priority, int n);
void VIEW_destroy(View* view);
void VIEW_setorigin(View* view, std::uint16_t x, std::uint16_t y);
void VIEW_setsize(View* view, std::uint16_t width, std::uint16_t height);
void VIEW_setprojection(View* view, std::uint16_t value);
void VIEW_setlayer(View* view, DisplayLayer* layer);
DisplayLayer* VIEW_getlayer(const View* view);
void VIEW_enable(View* view);
void VIEW_setreversed(View* view);
void VIEW_clearreversed(View* view);
int VIEW_isreversed(const View* view);
void VIEW_setbackground(View* view, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void VIEW_getangles(const View* view, std::uint16_t out[3]);
void VIEW_setangles(View* view, const std::uint16_t angles[3]);
void VIEW_setposition(View* view, const std::int32_t pos[3]);
void VIEW_getposition(const View* view, std::int32_t out[3]);
void VIEW_setcamera(View* view, CameraRoutine routine, void* data);
void VIEW_clearcamera(View* view);
void VIEW_setup(View* view);
// The screen during which the set-up sends no replay snapshot and asks no
// client view (a front-end preview's own camera); none by default.
void VIEW_setpreviewscreen(const ScreenDesc* screen);
void VIEW_renderframe();

// What the frame loop and the set-up ask of the subsystems above the views,
// each entry filled by its owner when its module starts: the quit question
// of a close request (frontend/quit.h, PAK_confirmquit), the lobby's drain
// of network messages (frontend/lobby.h, LOBBY_pollmessages) and the screen
// manager's current screen (ui/screen.h, SCR_current), and the network
// snapshot hooks of a camera view's set-up (match/replaynet.h,
// RPLY_sendsnapshot and RPLY_clientview). An empty entry answers 0, does
// nothing, or names no screen.
struct ViewFrameRoutines {
  int (*devicepoll)();
  void (*pollmessages)();
  const ScreenDesc* (*currentscreen)();
  void (*sendsnapshot)();
  void (*clientview)();
};
extern ViewFrameRoutines viewframeroutines;
// The quit question through the table: 1 when the game is to quit.
int VIEW_devicepoll();
void VIEW_flushframelayer();
// The view's user word: 2 while the front end or the match intro's fly-by
// owns the display, 1 otherwise. Nothing in the renderer reads it yet.
void VIEW_setuserword(std::uint16_t value);
std::uint16_t VIEW_userword();
std::int32_t VIEW_stub(std::int32_t value);
void emptyhook();
