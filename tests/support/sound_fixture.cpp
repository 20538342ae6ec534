#include "tests/support/sound_fixture.h"

#include <algorithm>

#include "audio/aud.h"
#include "audio/sndmixer.h"
#include "core/winmain.h"
#include "platform/window.h"

namespace soundtest {

namespace {

FakeLib g_lib;
std::vector<OutputCall> g_calls;
std::vector<int> g_held;

std::int32_t version() { return g_lib.version; }
std::int32_t setfunctions(SndLibFeed a, SndLibVoiceEnd b, SndLibPrint c, SndLibPrint d, SndLibTick e,
                          SndLibDebugPrint f, SndLibDirection g, SndLibDecode h) {
  // Kept and not called here; a test can call them through fakelib() to play the library's part.
  g_lib.callbacks = SoundLibCallbacks{a, b, c, d, e, f, g, h};
  return 0;
}
std::int32_t caps(void*) {
  g_lib.capsqueries++;
  return g_lib.caps;
}
std::int32_t start(std::int32_t mode, void*) {
  g_lib.starts.push_back(mode);
  return g_lib.startresult;
}
std::int32_t stop() {
  g_lib.stops++;
  return 0;
}
std::int32_t zero() { return 0; }
void serve() { g_lib.serves++; }
std::int32_t fxinit(std::int32_t type, std::int32_t, std::int32_t) {
  g_lib.fxinits.push_back(type);
  return -1;
}
std::int32_t recordstart(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return -1; }
std::int32_t onearg(std::int32_t) { return 0; }
std::int32_t create3d(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const void*) {
  return g_lib.create3dresult;
}
std::int32_t removebuf(std::int32_t h) {
  g_lib.removed.push_back(h);
  return 0;
}
std::int32_t play3d(std::int32_t h, std::int32_t v, std::int32_t loop, std::int32_t rate, std::int32_t volume,
                    std::int32_t send, std::int32_t a, std::int32_t b) {
  // Stored in argument order, so in a row index 0 is the buffer, 3 the rate and 4 the volume.
  g_lib.play3d.push_back({h, v, loop, rate, volume, send, a, b});
  return g_lib.play3dresult;
}
std::int32_t voice3(std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t voice2(std::int32_t, std::int32_t) { return 0; }
std::int32_t stopbuf(std::int32_t) { return 0; }

// Naming F at each use makes the compiler check the function against the binding's type before the
// cast drops that type.
template <typename F>
SndLibEntry entry(F f) {
  return reinterpret_cast<SndLibEntry>(f);
}

// The number after @ is the 32-bit stdcall count of argument bytes: seven arguments of 4 bytes
// give create3dbuf its 28.
const SoundLibExport kAll[] = {
    {"_iSNDdllversion@0", entry<SndLibVersionFn>(version)},
    {"_iSNDdirectsetfunctions@32", entry<SndLibSetFunctionsFn>(setfunctions)},
    {"_iSNDdirectcaps@4", entry<SndLibCapsFn>(caps)},
    {"_iSNDdirectstart@8", entry<SndLibStartFn>(start)},
    {"_iSNDdirectstop@0", entry<SndLibNoArgFn>(stop)},
    {"_iSNDdirectmixlatency@0", entry<SndLibNoArgFn>(zero)},
    {"_iSNDdirectfxinit@12", entry<SndLibFxInitFn>(fxinit)},
    {"_iSNDdirectrecordstart@16", entry<SndLibRecordStartFn>(recordstart)},
    {"_iSNDdirectrecordpacket@4", entry<SndLibOneArgFn>(onearg)},
    {"_iSNDdirectrecordstop@0", entry<SndLibNoArgFn>(zero)},
    {"_iSNDdirectserve@0", entry<SndLibServeFn>(serve)},
    {"_iSNDdirectcreate3dbuf@28", entry<SndLibCreate3dFn>(create3d)},
    {"_iSNDdirectremovebuf@4", entry<SndLibOneArgFn>(removebuf)},
    {"_iSNDdirectplay3d@32", entry<SndLibPlay3dFn>(play3d)},
    {"_iSNDdirectpos3d@12", entry<SndLibVoice3Fn>(voice3)},
    {"_iSNDdirectvol@8", entry<SndLibVoice2Fn>(voice2)},
    {"_iSNDdirectfxlevel@8", entry<SndLibVoice2Fn>(voice2)},
    {"_iSNDdirectrate@8", entry<SndLibVoice2Fn>(voice2)},
    {"_iSNDdirectstopbuf@4", entry<SndLibOneArgFn>(stopbuf)},
};
// The same without "_iSNDdirectsetfunctions@32".
std::vector<SoundLibExport> withoutsetfunctions() {
  std::vector<SoundLibExport> v;
  for (const SoundLibExport& e : kAll)
    if (std::string(e.name) != "_iSNDdirectsetfunctions@32") v.push_back(e);
  return v;
}

const SoundLibModule* loader(const char* name) {
  // Static, because the caller keeps a pointer after the return; `partial` must come before
  // `some`, which is built from it.
  static const SoundLibModule all{kAll};
  static const std::vector<SoundLibExport> partial = withoutsetfunctions();
  static const SoundLibModule some{partial};
  // The flags are read at each call, so a test must set them before the binding asks for the
  // library.
  if (g_lib.missing || std::string(name) != "kwcsnd.dll") return nullptr;
  return g_lib.withsetfunctions ? &all : &some;
}

// Keeps the sample's pointer, not a copy; the calls other than "start" leave it null.
void record(const char* what, int voice, std::vector<int> values, const SndSample* sample = nullptr) {
  g_calls.push_back({what, voice, std::move(values), sample});
}

int ostart(const SndSample* sample, const std::uint8_t*, int kind, int v, int pan, int volume, int rate, int send,
           int azimuth, int elevation, int unpositioned) {
  record("start", v, {pan, volume, rate, send, azimuth, elevation, unpositioned, kind}, sample);
  return 0;
}
int opan(int v, int pan) {
  record("pan", v, {pan});
  return 0;
}
int odirection(int v, int azimuth, int elevation) {
  record("direction", v, {azimuth, elevation});
  return 0;
}
int ovolume(int v, int volume) {
  record("volume", v, {volume});
  return 0;
}
int orate(int v, int rate) {
  record("rate", v, {rate});
  return 0;
}
int ofxsend(int v, int unit, int level) {
  record("fxsend", v, {unit, level});
  return 0;
}
int ostop(int v) {
  record("stop", v, {});
  // The stop is recorded before the end is reported, so calls the engine makes in answer come
  // later in the list. With 3 in g_held, stopping voice 3 only records it, and the test must
  // report the end itself.
  if (std::find(g_held.begin(), g_held.end(), v) == g_held.end()) SND_voiceended(v);
  return 0;
}

// Filled by position: opan, ovolume and orate have the same signature, so a swap would compile and
// record under the wrong name.
const SndVoiceOutputOps kRecording = {ostart, opan, odirection, ovolume, orate, ofxsend, ostop};

std::intptr_t proc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == WINMSG_SOUND) return SND_windowstartstop(message, wparam, lparam);
  return 0;
}

}  // namespace

FakeLib& fakelib() { return g_lib; }

// Wipes the answers a test has set, so change fakelib() after this call. startengine() calls it
// too.
void usefakelib() {
  g_lib = FakeLib{};
  SND_freelibrary();
  SND_setlibraryloader(loader);
}

std::vector<OutputCall>& outputcalls() { return g_calls; }
std::vector<int>& heldstops() { return g_held; }

const SndVoiceOutputOps* recordingoutput() { return &kRecording; }

std::vector<OutputCall> callsof(const std::string& what) {
  std::vector<OutputCall> out;
  for (const OutputCall& c : g_calls)
    if (c.what == what) out.push_back(c);
  return out;
}

void openwindow() {
  plat::window_reset();
  plat::window_use_backend(plat::window_backend_headless());
  plat::WindowDesc d;
  d.title = "sound test";
  d.proc = proc;
  plat::window_create(d);
}

// Library, window and output must be in place before SND_init(), which would otherwise start on
// the built-in ones.
int startengine() {
  usefakelib();
  openwindow();
  SND_setvoiceoutput(recordingoutput());
  const int r = SND_init(0x808, -1);
  // Clears only the voice output's calls; what the library was asked during the start stays in
  // fakelib().
  g_calls.clear();
  return r;
}

void closeall() {
  // Emptied before the shutdown, so that a stop made there reports its voice's end.
  g_held.clear();
  if (SND_isstarted()) SND_shutdown();
  SND_freelibrary();
  SND_setlibraryloader(nullptr);
  SND_setvoiceoutput(nullptr);
  SND_mixerreset();
  AUD_reset();
  // Cleared after the shutdown, which may itself record stops.
  g_calls.clear();
  plat::window_reset();
}

}  // namespace soundtest
