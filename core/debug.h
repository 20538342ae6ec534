// Diagnostic printers. Every diagnostic names the routine that reports it,
// then a dash and the message, and ends in a newline; the caller goes on.
// The shipped programs print nothing; tests and development runs can
// install a sink to see them.
#pragma once

#include <functional>
#include <string_view>

// Formats into a 152-byte buffer (longer text is cut) and passes it on.
// The two leading words of messagef are not used.
void messagef(int word1, int word2, const char* format, ...) __attribute__((format(printf, 3, 4)));
void errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The output of both; returns 1.
int debugout(const char* text);

using DebugSink = std::function<void(std::string_view)>;
// Installs the sink (null: print nothing) and returns the previous one.
DebugSink DEBUG_setsink(DebugSink sink);
