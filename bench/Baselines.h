#pragma once
// What the machine itself does with the same bytes and rows: the yardsticks
// the measured operations are divided by.

#include "bench/DocumentGenerator.h"

#include <cstdint>
#include <string_view>

typedef struct _GtkTreeStore GtkTreeStore;

std::uint64_t CountLines(std::string_view Bytes);                            // memchr
std::uint64_t CountMatches(std::string_view Bytes, std::string_view Needle); // memmem

// A tree store with a text and a data column, as a tree view's model.
GtkTreeStore* NewBareTreeStore();
// One row per node of the document, in its shape, with the node's title.
void FillBareTreeStore(GtkTreeStore* Store, const GeneratedDocument& Doc);
