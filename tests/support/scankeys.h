// Keys by scan code, as the programs' scripted input (--input) names them.
#pragma once

inline constexpr const char* kUp = "0xE048";
inline constexpr const char* kDown = "0xE050";
inline constexpr const char* kLeft = "0xE04B";
inline constexpr const char* kRight = "0xE04D";
inline constexpr const char* kPageDown = "0xE051";
inline constexpr const char* kEnter = "0x1C";
inline constexpr const char* kTab = "0x0F";
inline constexpr const char* kEscape = "0x01";
inline constexpr const char* kBackspace = "0x0E";
inline constexpr const char* kSpace = "0x39";
inline constexpr const char* kF1 = "0x3B";
