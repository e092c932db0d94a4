#pragma once
// zorvek-author sounds: loads sound clips, prints the loudness table and writes WAV copies.
#include <string>
#include <vector>

namespace app::author {

int runSounds(const std::vector<std::string>& args);

} // namespace app::author
