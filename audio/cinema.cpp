/*
 * Plays numbered film clips over the whole screen by one of two routes, chosen by a flag in the
 * clip's table entry. Chunked clips go through a replaceable set of function pointers, which also
 * switches movie mode on and off. Other clips get views, a layer and a movie object of their own,
 * and a loop draws frames until the shared running flag is cleared, a button goes down or the
 * program stops running. Separate parts ask for a disc by its label and pause or reopen a library
 * video when the focus changes.
 */
#include "audio/cinema.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "audio/movie.h"
#include "audio/movietex.h"
#include "audio/sndoutput.h"
#include "core/appstate.h"
#include "core/cinemaroutines.h"
#include "core/debug.h"
#include "core/files/io.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "platform/files.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/msgbox.h"

// The position is the clip number callers pass, so an entry inserted in the middle renumbers those
// after it: anna01 is 8 and annb01 is 30. Flags add up, so 3 is a chunked clip that no button can
// stop.
const CinemaClip cinemaclips[CINEMA_CLIPS] = {
    {"", 1},           {"", 1},           {"webaddr.wve", 2}, {"", 1},           {"intro3.wve", 2},
    {"tourney.wve", 3}, {"sb_win.wve", 3}, {"fantasy.wve", 3}, {"anna01.wve", 2}, {"anna02.wve", 2},
    {"anna03.wve", 2}, {"anna04.wve", 2}, {"anna05.wve", 2}, {"anna06.wve", 2}, {"anna07.wve", 2},
    {"anna08.wve", 2}, {"anna09.wve", 2}, {"anna10.wve", 2}, {"anna11.wve", 2}, {"anna12.wve", 2},
    {"anna13.wve", 2}, {"anna14.wve", 2}, {"anna15.wve", 2}, {"anna16.wve", 2}, {"anna17.wve", 2},
    {"anna18.wve", 2}, {"anna19.wve", 2}, {"anna20.wve", 2}, {"anna21.wve", 2}, {"anna22.wve", 2},
    {"annb01.wve", 2}, {"annb02.wve", 2}, {"annb03.wve", 2}, {"annb04.wve", 2}, {"annb05.wve", 2},
    {"annb06.wve", 2}, {"annb07.wve", 2}, {"annb08.wve", 2}, {"annb09.wve", 2}, {"annb10.wve", 2},
    {"annb11.wve", 2}, {"annb12.wve", 2}, {"annb13.wve", 2}, {"annb14.wve", 2}, {"annb15.wve", 2},
    {"annb16.wve", 2}, {"annb17.wve", 2}, {"annb18.wve", 2}, {"annb19.wve", 2}, {"annb20.wve", 2},
    {"annb21.wve", 2},
};

namespace {

const CinemaClip* clipof(int i) {
  if (i < 0 || i >= CINEMA_CLIPS) return nullptr;
  return &cinemaclips[i];
}

// Whether clip i is a chunked clip whose file is there: only then is the
// machine prepared for movies (with the clip folders missing a start goes
// straight on, touching neither the screen nor the sound engine).
bool haschunkedfile(int i) {
  const CinemaClip* c = clipof(i);
  return c && c->name[0] && (c->flags & CLIP_CHUNKED) && plat::file_exists(CINEMA_tolpath(i));
}

// Copies the root so that the block can go back to GMEM here and callers own a plain string. A
// null root gives an empty one.
std::string discroot() {
  char* root = IO_discroot();
  std::string out = root ? root : "";
  if (root) GMEM_free(0, root);
  return out;
}

int askbox(const char* line1, const char* line2) {
  MessageBox box;
  MSGBOX_clear(&box);
  box.lines[0] = line1;
  box.lines[1] = line2;
  box.buttons[0] = "CANCEL";
  box.buttons[1] = "RETRY";
  box.options = 1;  // the cursor starts on RETRY
  return MSGBOX_show(&box);
}

CinemaQuestion discquestion = askbox;

// The constant keeps the real routines, so CINEMA_setplayer(nullptr) can copy them back over the
// active set below.
const CinemaPlayer cinemachunkplayer = {MOVIE_playfile, MOVIE_entermode, MOVIE_leavemode};
CinemaPlayer cinemaclipplayer = cinemachunkplayer;

// Set while a media-player clip plays; its end routine clears it.
bool showrunning = false;
// Kept at file level because the end routine takes no argument and must still find the movie
// object.
DisplayObject* showobject = nullptr;

void showended() {
  showrunning = false;
  if (MovieTexture* m = DSVID_instance(showobject)) m->playing = 0;
}

// The display configuration of a full-screen media clip: the front end's
// classes with the movie object's.
DisplayConfig movieconfig() {
  // The class is added to a copy, which leaves the front end's shared configuration as it was.
  DisplayConfig c = frontendconfig;
  DSVID_installclass(&c);
  return c;
}

}  // namespace

void CINEMA_install() { cinemaroutines = {CINEMA_startup, CINEMA_playclips, CINEMA_onfocus}; }

void CINEMA_startup() {}

std::string CINEMA_tolpath(int i) {
  const CinemaClip* c = clipof(i);
  if (!c || !c->name[0]) return {};
  std::string path = std::string(".\\cinema\\") + c->name;
  // This second path is returned without a check, so callers must test that the file exists, as
  // haschunkedfile and MOVIE_playfile do.
  if (!plat::file_exists(path)) path = discroot() + "tolvar99\\cinema\\" + c->name;
  return path;
}

void CINEMA_playtol(int i) {
  const CinemaClip* c = clipof(i);
  if (!c || !c->name[0]) return;
  // The flag is inverted on the way: flags 2 pass 1 (a button may stop it), flags 3 pass 0. Movie
  // mode is left to the caller.
  cinemaclipplayer.playfile(CINEMA_tolpath(i).c_str(), (c->flags & CLIP_NOSKIP) ? 0 : 1);
}

void CINEMA_playshow(int i) {
  const CinemaClip* c = clipof(i);
  if (!c || !c->name[0]) return;
  if (c->flags & CLIP_CHUNKED) {
    cinemaclipplayer.entermode();
    CINEMA_playtol(i);
    cinemaclipplayer.leavemode();
    return;
  }
  // The joined path is a temporary that lives until this call returns, which is after the clip has
  // ended.
  CINEMA_playmedia((discroot() + "\\cinema\\" + c->name).c_str());
}

void CINEMA_playmedia(const char* path) {
  if (!path || !plat::file_exists(path)) return;
  showrunning = true;
  // Static storage keeps the address given to OBJ_init valid after this function returns.
  static DisplayConfig config;
  config = movieconfig();
  if (!VIEW_init(&VIEW_defaultconfig)) {
    showrunning = false;
    return;
  }
  VIEW_setbackground(viewlist, 0, 0, 0);
  View* view = VIEW_create(4, 5);
  OBJ_init(&config);
  DisplayLayer* layer = OBJ_createlayer(0, 0, nullptr);
  if (view && layer) {
    VIEW_setorigin(view, 0, 0);
    VIEW_setsize(view, 640, 480);
    VIEW_enable(view);
    VIEW_setlayer(view, layer);
    // The object is destroyed inside this block, so the record outlives it.
    MovieRecord record{path, 0, 0, 320, 240, showended};
    showobject = OBJ_create(layer, DSVID_CLASS, &record);
    if (MovieTexture* m = DSVID_instance(showobject)) {
      DSVID_placequads(m, 640, 480, 0, 0);
      // Until the clip ends or any button is down (the buttons of the
      // frame the clip started on stay with the screen before).
      while (showrunning && appstatus.load() == APP_RUNNING) {
        VIEW_renderframe();
        CTRL_pollraw();
        if (CTRL_allbuttons() != 0) break;
      }
    }
    if (showobject) OBJ_destroy(layer, showobject);
  }
  showobject = nullptr;
  // From here the teardown also serves a failed view or layer. It runs from the inside out:
  // object, layer, object system, views, then sound output.
  showrunning = false;
  if (layer) OBJ_destroylayer(layer);
  OBJ_shutdown();
  VIEW_shutdown();
  SND_resumeoutput();
}

int CINEMA_askdisc(const char* label) {
  if (!label) return 0;
  // The file layer's own Retry/Cancel box would end the program on
  // Cancel: this prompt is the one the user answers.
  const int prompting = IO_prompting();
  IO_setprompting(0);
  // The lengths are compared first because std::equal reads as many characters from the constant
  // as the label has. Case is ignored, so "TOLVAR99_2" also asks for CD #2.
  const bool video = std::string_view(label).size() == std::string_view(CINEMA_VIDEODISC).size() &&
                     std::equal(label, label + std::strlen(label), CINEMA_VIDEODISC, [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                     });
  int found = 0;
  for (;;) {
    // The search comes before the question, so a disc already in the drive brings up no box.
    if (IO_finddisc(label) >= 0) {
      found = 1;
      break;
    }
    if (discquestion("PLEASE INSERT TOLVAR 99", video ? "CD #2" : "CD #1") != 1) break;
  }
  // Found and cancelled both leave the loop through here, so the caller's prompting state is put
  // back either way.
  IO_setprompting(prompting);
  return found;
}

void CINEMA_setdiscquestion(CinemaQuestion question) { discquestion = question ? question : askbox; }

void CINEMA_setplayer(const CinemaPlayer* player) { cinemaclipplayer = player ? *player : cinemachunkplayer; }

void CINEMA_playclips(int a, int b, int c, int d) {
  // Decided once, from the first clip alone, and remembered so that leavemode runs exactly when
  // entermode did.
  const bool mode = haschunkedfile(a);
  if (mode) cinemaclipplayer.entermode();
  for (int i : {a, b, c, d}) {
    const CinemaClip* clip = clipof(i);
    if (!clip) continue;
    if (clip->flags & CLIP_CHUNKED) {
      // CINEMA_playshow would enter and leave movie mode again around each chunked clip, inside
      // the bracket already open here.
      CINEMA_playtol(i);
    } else {
      CINEMA_playshow(i);
    }
  }
  if (mode) cinemaclipplayer.leavemode();
}

namespace {

MovieTexture* libraryvideo = nullptr;
std::string libraryvideopath;
void (*libraryvideobuttons)() = nullptr;

}  // namespace

void CINEMA_setvideo(MovieTexture* movie, const char* path, void (*resetbuttons)()) {
  libraryvideo = movie;
  // The path is copied, so the caller's string need not last until the focus returns. A null movie
  // clears all three values.
  libraryvideopath = movie && path ? path : "";
  libraryvideobuttons = movie ? resetbuttons : nullptr;
}

MovieTexture* CINEMA_video() { return libraryvideo; }

void CINEMA_onfocus(int active) {
  if (!libraryvideo) return;
  if (active) {
    DSVID_playfile(libraryvideopath.c_str(), libraryvideo);
    DSVID_operation(libraryvideo, plat::MEDIA_PAUSE);
    if (libraryvideobuttons) libraryvideobuttons();
  } else {
    DSVID_operation(libraryvideo, plat::MEDIA_PAUSE);
  }
}
