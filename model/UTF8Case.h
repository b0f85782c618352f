#pragma once
// Case mapping used everywhere text is compared or converted (sorting, path
// lookup, searches, case conversion). Mapping is character by character, so a
// text keeps its number of characters and positions computed on the mapped text
// stay valid in the original. Bytes that are not valid UTF-8 are kept as they are.

#include <string>
#include <string_view>

std::string UTF8LowerCase(std::string_view S);
std::string UTF8UpperCase(std::string_view S);

// ASCII letters only (file extensions, settings keys, link schemes).
std::string ASCIILowerCase(std::string_view S);
