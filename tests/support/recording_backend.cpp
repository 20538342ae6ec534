/*
 * Implements a render back end that draws nothing and notes each call in one shared Recorder. The
 * functions in the recordingbackend table append a Call and return either a fixed 1 or the answer
 * the test set in the recorder. An InstallRecorder object empties the recorder and puts the table
 * in place; the test then drives the render front and reads the calls back through recorder().
 */
#include "tests/support/recording_backend.h"

namespace rectest {

namespace {

// Never deleted, so calls made while the program exits still find it.
Recorder* rec = new Recorder;

void add(const char* what, std::uint32_t a = 0, std::uint32_t b = 0) {
  Call c;
  c.what = what;
  c.a = a;
  c.b = b;
  c.thread = std::this_thread::get_id();
  rec->calls.push_back(std::move(c));
}

int init() { add("init"); return rec->initresult; }
int shutdown() { add("shutdown"); return 1; }
int starttextures() { add("starttextures"); return rec->starttexturesresult; }
void closetextures() { add("closetextures"); }
int modeavailable(int w, int h, int) { add("modeavailable", static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)); return 1; }
// Scripted answers are used up first: with a script of 0, 0 and setmoderesult 1, three calls
// return 0, 0, 1.
int setmode(const DisplayMode& m) {
  add("setmode", m.width, m.height);
  if (!rec->setmodescript.empty()) {
    const int r = rec->setmodescript.front();
    rec->setmodescript.erase(rec->setmodescript.begin());
    return r;
  }
  return rec->setmoderesult;
}
int closemode() { add("closemode"); return 1; }
void setstate(std::uint32_t id, std::uint32_t v) { add("setstate", id, v); }
void clear(std::uint32_t colour, std::uint32_t flags) { add("clear", colour, flags); }
void present() { add("present"); }
int snapshotfile(const char*) { add("snapshotfile"); return 1; }
// n counts triangles, so 3 * n vertices are copied; the caller may reuse its array afterwards.
void drawtriangles(Vertex* v, int n) {
  Call c;
  c.what = "draw";
  c.a = static_cast<std::uint32_t>(n);
  c.vertices.assign(v, v + 3 * n);
  c.thread = std::this_thread::get_id();
  rec->calls.push_back(std::move(c));
}

}  // namespace

const RenderBackEnd recordingbackend = {init,      shutdown, starttextures, closetextures, modeavailable, setmode,
                                        closemode, setstate, clear,         present,       snapshotfile,  drawtriangles};

Recorder& recorder() { return *rec; }

std::vector<Call> Recorder::of(const std::string& what) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.what == what) out.push_back(c);
  return out;
}

int Recorder::count(const std::string& what) const { return static_cast<int>(of(what).size()); }

// Takes vertices 0, 3, 6 and so on of each draw: a draw of two triangles gives two colours.
std::vector<std::uint32_t> Recorder::drawncolours() const {
  std::vector<std::uint32_t> out;
  for (const Call& c : calls)
    if (c.what == "draw")
      for (std::size_t i = 0; i + 2 < c.vertices.size(); i += 3) out.push_back(c.vertices[i].colour);
  return out;
}

// The reset also restores the default answers, so a test sets its results and script after
// constructing this.
InstallRecorder::InstallRecorder() {
  *rec = Recorder{};
  previous = REND_setbackendtable(2, &recordingbackend);
}

InstallRecorder::~InstallRecorder() { REND_setbackendtable(2, previous); }

}  // namespace rectest
