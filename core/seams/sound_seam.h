// Stand-in: sound, music, speech and movies.
#pragma once

#include <cstdint>

int SND_windowstartstop(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
void AUD_detect();
int AUD_servicemusic();
int SPEECH_clipservice();
void CINEMA_startup();
void CINEMA_playclips(int a, int b, int c, int d);
void CINEMA_onfocus(int flag);
extern std::int32_t musicstream;

// Plays a sound effect at a volume (0-127) and pan (0-127, 64 the centre).
// The stand-in keeps the calls for tests.
void AUD_playeffect(int effect, int volume, int pan);
int AUDSEAM_effects();
int AUDSEAM_lasteffect();
