// The SOUNDoptions screen: the four volumes (music, effects, commentary,
// field and crowd; 0-127, each with its value and a slider) and the sound
// type. Left and right change a volume by 1; music and effects are heard
// at once. SELECT or START keeps the changes (into the settings block and
// the sound modules) and leaves; BACK puts the stored values back.
//
// SOUND TYPE offers STEREO, MONO, DOLBY SUR and, only when the sound
// library reports its 3D capability (0x20000), DSOUND 3D; they stand for
// output modes 1, 2, 0 and 3.
//
// The menu is item FE_SOUNDOPTIONSMENU of the general sprite package:
// labels in local texts 1-5, values in 6-10, row markers 21-25, slider
// tracks 81-84 and knobs 101-104; FE_OPTIONSCURSOR is the row bar.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t FE_SOUNDOPTIONSMENU = 928;
inline constexpr int FE_SOUNDITEMS = 5;
inline constexpr int FE_SOUNDTYPE = 4;    // the row of SOUND TYPE
inline constexpr int FE_SOUNDPICTURE = 237;  // the labels' picture, in node slot 45
inline constexpr int FE_SOUNDPICTURESLOT = 45;

extern ScreenDesc SOUNDoptions;
extern ScreenItem FE_sounditems[FE_SOUNDITEMS];
// The SYSTEMoptions item's action: pushes SOUNDoptions; 28.
EventCode FE_soundoptions(ScreenItem* item);
// The output mode of a SOUND TYPE index, and back (-1 for none).
int FE_soundmodeof(int index);
int FE_soundindexof(int mode);
// The volumes the screen shows now (music, effects, commentary, crowd).
int FE_soundvolume(int n);
// Whether the sound library offers 3D sound (bit 0x20000 of its abilities).
bool FE_sound3d();
