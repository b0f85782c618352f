#pragma once
// Helpers for document tests: a readable description of a tree and a quick way
// to write .znt text with CR LF line ends.

#include <string>
#include <vector>

#include "model/classTree.h"

// One entry per node in pre-order: depth, level (unless left out), title,
// encodings and article lines.
inline std::vector<std::string> DescribeTree(const TNode* Top, bool WithLevel = true) {
  std::vector<std::string> Lines;
  if (!Top) return Lines;
  ForEachInSubtree(Top, [&](const TNode* N, uint32_t Depth) {
    std::string Entry = std::to_string(Depth) + "|" + (WithLevel ? std::to_string(N->Level) : "") +
                        "|" + N->Title + "|" + std::to_string(N->TitleEncoding);
    if (N->Article) {
      Entry += "|" + std::to_string(N->Article->Encoding);
      for (std::string_view L : N->Article->Lines)
        Entry += "|" + std::string(L);
    }
    Lines.push_back(Entry);
  });
  return Lines;
}

// The given lines, each followed by CR LF.
inline std::string CRLFLines(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& L : Lines)
    Text += L + "\r\n";
  return Text;
}
