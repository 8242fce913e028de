// Finds and reads a skin file by its bare name: beside the skin library
// first, then beside the executable.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace skin {

// The file's bytes, or nothing when the name is not a bare file name or no
// readable file of at most kMaxSkinFileBytes is found.
std::optional<std::string> ReadSkinFile(HMODULE library, const char* name);

}  // namespace skin
