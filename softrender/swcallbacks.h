// The software program's draw-callback list: 3D models, animated sprites,
// labels and screen objects that have no ordering-table pass of their own
// are drawn through it, farthest (highest priority) first.
//
// Nodes come from a fixed pool of SWV_CALLBACKNODES made by the view
// set-up. The list is kept in descending order of priority: a new node goes
// after every node of equal or higher priority, and SWV_sortcallbacks
// restores the order after the render routines have changed priorities
// (a stable exchange sort, so equal priorities keep their order).
//
// The pool is bounded: a node asked for when all are taken (or before the
// pool exists) is refused with a diagnostic, and that object is not drawn.
// Game thread only.
#pragma once

#include <cstdint>

inline constexpr int SWV_CALLBACKNODES = 106;

using SwvCallback = void (*)(void* data);

struct SwvCallbackNode {
  SwvCallback routine = nullptr;
  void* data = nullptr;
  std::int16_t priority = 0;  // larger is drawn earlier
  std::int16_t active = 0;    // drawn only while not 0
  bool frameonly = false;     // given back after this frame's drawing
  SwvCallbackNode* next = nullptr;
};

// Makes the pool (all nodes free) and empties the list.
void SWV_createcallbacks();
// Gives the pool up and empties the list.
void SWV_destroycallbacks();
// A node for routine(data) at `priority`, inactive, placed in the list; null
// when the pool is used up or not made.
SwvCallbackNode* SWV_newcallback(SwvCallback routine, void* data, std::int16_t priority);
// Unlinks the node (when it is in the list) and frees it.
void SWV_removecallback(SwvCallbackNode* node);
// Re-sorts the list into descending priority; returns its head.
SwvCallbackNode* SWV_sortcallbacks();
// The list's head (null when empty).
SwvCallbackNode* SWV_callbackhead();
// Calls every active node's routine in list order; returns how many ran.
int SWV_drawcallbacks();
// A node for this frame only, active at once: render routines that run
// every frame (weather, labels) put their drawing here. Given back by
// SWV_endcallbackframe. False when no node could be had.
bool SWV_framecallback(SwvCallback routine, void* data, std::int16_t priority);
// The frame's drawing: sorts the list, draws it and gives back the frame's
// own nodes. Returns how many routines ran.
int SWV_drawcallbackframe();
void SWV_endcallbackframe();
// Nodes in use.
int SWV_callbackcount();
