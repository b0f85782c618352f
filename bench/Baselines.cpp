/*
 * Measures the plain-machine cost of the same work the benchmark times. It counts newlines with
 * memchr, counts needle hits with memmem, and fills a bare GtkTreeStore from a generated
 * document's depths and titles.
 */
#include "bench/Baselines.h"

#include <cstring>
#include <gtk/gtk.h>
#include <vector>

std::uint64_t CountLines(std::string_view Bytes) {
  std::uint64_t Lines = 0;
  const char* At = Bytes.data();
  const char* End = At + Bytes.size();
  while (At < End) {
    const void* Hit = std::memchr(At, '\n', static_cast<std::size_t>(End - At));
    if (!Hit) break;
    ++Lines;
    At = static_cast<const char*>(Hit) + 1;
  }
  return Lines;
}

std::uint64_t CountMatches(std::string_view Bytes, std::string_view Needle) {
  std::uint64_t Matches = 0;
  const char* At = Bytes.data();
  const char* End = At + Bytes.size();
  while (At < End) {
    const void* Hit = memmem(At, static_cast<std::size_t>(End - At), Needle.data(), Needle.size());
    if (!Hit) break;
    ++Matches;
    // The search resumes after the whole match, so overlapping hits count once: "aaa" with needle
    // "aa" gives 1.
    At = static_cast<const char*>(Hit) + Needle.size();
  }
  return Matches;
}

GtkTreeStore* NewBareTreeStore() {
  return gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_POINTER);
}

void FillBareTreeStore(GtkTreeStore* Store, const GeneratedDocument& Doc) {
  // Parents[D] is the last row at depth D; file order is pre-order.
  std::vector<GtkTreeIter> Parents;
  for (std::size_t I = 0; I < Doc.Depths.size(); ++I) {
    std::uint32_t Depth = Doc.Depths[I];
    // Shrinking to Depth + 1 drops entries for deeper rows, and growing adds the slot this row is
    // written into. Parent is taken only after the resize, because a resize can move the vector's
    // storage.
    Parents.resize(Depth + 1);
    GtkTreeIter* Parent = Depth > 0 ? &Parents[Depth - 1] : nullptr;
    // The data column stores I + 1, so even the first node's pointer is not null.
    gtk_tree_store_insert_with_values(Store, &Parents[Depth], Parent, -1, 0, Doc.Titles[I].c_str(),
                                      1, GSIZE_TO_POINTER(I + 1), -1);
  }
}
