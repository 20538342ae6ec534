// The two sample custom team files of the save folder: "ANVILS" with 21
// players (one short of a playable team) and "ZEPHYRS" with 30, whose title
// sorts last, so that the custom-team list holds ZEPHYRS first.
#pragma once

#include <filesystem>

namespace mkdata {

bool writecustomteams(const std::filesystem::path& savefolder);

}  // namespace mkdata
