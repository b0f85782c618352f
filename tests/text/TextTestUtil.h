#pragma once
// Helpers of the text tests: a fresh temporary folder that also serves as
// HOME and TMPDIR, and small file utilities.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// A temporary folder for one test; HOME, TEMP, TMP and TMPDIR point into it
// while it exists.
class TTempDir {
public:
  TTempDir() {
    std::string Template = (std::filesystem::temp_directory_path() / "lvtext-XXXXXX").string();
    if (!mkdtemp(Template.data())) throw std::runtime_error("mkdtemp failed");
    Path = Template;
    for (const char* Name : {"HOME", "TEMP", "TMP", "TMPDIR"}) {
      const char* Old = getenv(Name);
      Saved.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
      setenv(Name, Path.c_str(), 1);
    }
  }
  ~TTempDir() {
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        setenv(Name.c_str(), Value->c_str(), 1);
      else
        unsetenv(Name.c_str());
    }
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
  std::string operator/(const std::string& Name) const { return (Path / Name).string(); }

  std::filesystem::path Path;

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

inline std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::ostringstream Content;
  Content << In.rdbuf();
  return Content.str();
}

inline void WriteFile(const std::string& Name, const std::string& Content) {
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out << Content;
}

// Waits until the file exists (at most Seconds); returns whether it does.
inline bool WaitForFile(const std::string& Name, double Seconds = 60) {
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  while (!std::filesystem::exists(Name)) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

#include "model/classTree.h"

// A document's tree with its article list, built node by node.
struct TTestTree {
  TTestTree() { Tree.Articles = &Articles; }

  // The root, with a title and an article.
  TNode* Root(const std::string& Title, const std::string& ArticleText = "") {
    TNode* Node = Tree.NewRoot();
    Node->Title = Title;
    Node->Article = Articles.Add();
    Node->Article->SetText(ArticleText);
    return Node;
  }

  TNode* Add(TNode* Parent, const std::string& Title, const std::string& ArticleText = "") {
    return Parent->AddChildWithArticle(Title, ArticleText);
  }

  // A chain of Depth nodes below Top, each the only child of the one before;
  // returns the deepest.
  TNode* Chain(TNode* Top, int Depth, const std::string& Title, const std::string& ArticleText) {
    TNode* Node = Top;
    for (int I = 0; I < Depth; ++I) {
      Node = Node->AddChild();
      Node->Title = Title;
      Node->Article = Articles.Add();
      Node->Article->SetText(ArticleText);
    }
    return Node;
  }

  TArticles Articles;
  TTree Tree;
};
