// The cinema clips: the full-screen movies the front end plays at start-up
// and at fixed moments (tournament, championship, fantasy draft, the
// announcers' pieces), numbered in a table that says for each clip which
// player plays it: the chunked movie player (audio/movie.h) or the media
// player as a movie-in-texture object.
//
// Chunked clips are looked for in ".\cinema\" under the program folder,
// then in "tolvar99\cinema\" under the data disc's root; media-player
// clips in "\cinema\" under the disc's root. A missing clip plays nothing.
//
// Settled here:
// - The clip files the table names where the discs give the names: the
//   maker's web-address clip is "webaddr.wve", the first announcer's 22
//   pieces "anna01.wve" to "anna22.wve", the second's 21 "annb01.wve" to
//   "annb21.wve".
// - A clip index outside the table is taken as none.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int CINEMA_CLIPS = 51;
inline constexpr std::uint32_t CLIP_NOSKIP = 1;   // cannot be skipped with a button
inline constexpr std::uint32_t CLIP_CHUNKED = 2;  // a chunked movie

struct CinemaClip {
  const char* name;  // "" for none
  std::uint32_t flags;
};
extern const CinemaClip cinemaclips[CINEMA_CLIPS];

// Fills the shell's cinema routines (core/cinemaroutines.h); each game
// program calls it before it starts.
void CINEMA_install();

void CINEMA_startup();
// Plays up to four clips in order (-1: none); when the first is a chunked
// clip whose file is there, movie mode brackets all four.
void CINEMA_playclips(int a, int b, int c, int d);
void CINEMA_playtol(int i);
void CINEMA_playshow(int i);
// The application focus hook: with a library video in play, losing the
// focus pauses it; regaining it restarts the file, pauses it there and
// resets the play and pause buttons' images.
void CINEMA_onfocus(int active);
// The video library's video in play (null: none), the file it plays and
// the routine that puts the screen's play and pause buttons back.
struct MovieTexture;
void CINEMA_setvideo(MovieTexture* movie, const char* path, void (*resetbuttons)());
MovieTexture* CINEMA_video();
// Plays a media-player clip over the whole screen in views of its own
// (called between the game's modes, when no other views are up) until it
// ends or any button is down; a missing file plays nothing.
void CINEMA_playmedia(const char* path);

// The video disc's volume label (the data disc's is IO_DISCLABEL).
inline constexpr const char* CINEMA_VIDEODISC = "Tolvar99_2";
// Asks for a disc by its volume label until it is found (1) or the user
// cancels (0): "PLEASE INSERT TOLVAR 99" with "CD #2" for the video disc
// and "CD #1" for any other, buttons CANCEL and RETRY, the cursor on
// RETRY. The file layer's own prompt is off meanwhile. A found disc
// becomes the disc the file layer reads from.
int CINEMA_askdisc(const char* label);
// The question the disc prompt asks (the button chosen, 0 CANCEL, 1
// RETRY, -1 none); null puts the message box back. For tests.
using CinemaQuestion = int (*)(const char* line1, const char* line2);
void CINEMA_setdiscquestion(CinemaQuestion question);

// What the clips are played with: the chunked movie player's file routine
// and movie mode (audio/movie.h). Tests put recorders in to see which
// clips play, whether a button may stop them and when movie mode brackets
// them; null puts the player back.
struct CinemaPlayer {
  int (*playfile)(const char* path, int stopbybutton);
  void (*entermode)();
  void (*leavemode)();
};
void CINEMA_setplayer(const CinemaPlayer* player);

// The path a chunked clip plays from (program folder first, then the data
// disc); empty when the clip has no file.
std::string CINEMA_tolpath(int i);
