// The system debug output: a channel for developers that the shipped
// programs keep silent. Whoever wants to see it installs a sink.
#pragma once

#include <functional>
#include <string_view>

namespace plat {

void debug_output(std::string_view text);

using DebugOutputSink = std::function<void(std::string_view)>;
// Installs the sink (null: silent) and returns the previous one.
DebugOutputSink set_debug_output_sink(DebugOutputSink sink);

}  // namespace plat
