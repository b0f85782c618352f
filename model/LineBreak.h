#pragma once
// Finding the next line break (CR or LF) in a text: one pass over the bytes,
// sixteen at a time where the processor allows.

#include <cstddef>
#include <string_view>

// Position of the first CR or LF in Text at or after From; Text.size() when none.
size_t FindLineBreak(std::string_view Text, size_t From);
