#pragma once
// zorvek-author colors list | show ID | add BODY BELLY BEAK NECK EYE
#include <string>
#include <vector>

namespace app::author {

int runColors(const std::vector<std::string>& args);

} // namespace app::author
