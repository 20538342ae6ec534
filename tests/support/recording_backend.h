// A display-driver row that records what the render front hands it, for
// tests of the render front, the ordering tables and the batching.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "render/rend.h"
#include "render/vertex.h"

namespace rectest {

struct Call {
  std::string what;  // "init", "setstate", "clear", "present", "draw", ...
  std::uint32_t a = 0, b = 0;
  std::vector<Vertex> vertices;  // draw: the triangles' vertices
  std::thread::id thread;        // the thread that made the call
};

struct Recorder {
  std::vector<Call> calls;
  int initresult = 1;
  int starttexturesresult = 1;
  int setmoderesult = 1;  // the next setmode answers (then keeps answering)
  std::vector<int> setmodescript;  // answers of the next setmodes, used first

  std::vector<Call> of(const std::string& what) const;
  int count(const std::string& what) const;
  // Draw calls flattened into triangles' first-vertex colours.
  std::vector<std::uint32_t> drawncolours() const;
  void clear() { calls.clear(); }
};

Recorder& recorder();
extern const RenderBackEnd recordingbackend;

// Installs the recording row as back end 2 and returns 2; the destructor
// puts the previous row back.
struct InstallRecorder {
  InstallRecorder();
  ~InstallRecorder();
  const RenderBackEnd* previous;
};

}  // namespace rectest
