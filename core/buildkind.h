// Which of the three game programs is running. The programs share every
// object file; what differs (display driver, renderer kind, vertex size,
// extra drawing paths) is chosen from this, set first thing in main.
#pragma once

enum class BuildKind {
  Direct3D,  // tolvd3d
  Glide3,    // tolv3dfx
  Software,  // tolvpcl
};

extern BuildKind buildkind;
