// The owner-message table: 24 groups, each a null-terminated list.
#pragma once

inline constexpr int FRUI_OWNERGROUPS = 24;
// The list of a group (null outside 0-23).
const char* const* FRUI_ownergroup(int group);
