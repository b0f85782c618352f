#pragma once
// The binding of one article editor (the main window's memo or the memo of an
// article window) to the node whose article it shows, and the view controller's
// list of the article windows' bindings.
//
// A binding stores its memo text into the node's article only while the text
// is marked modified (a user edit), so an article is never rewritten just
// because it was shown; every store lets the other window that shows the same
// node reload the stored text.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Classes.h"

class TArticle;
class TForm;
class TMemo;
class TMenuItem;
class TNode;
class TTreeNode;
class TLumivexWindowList;

class TLumivexWindow : public TObject {
public:
  // Tags of the Window menu: the form's own items, then the ones built here.
  static constexpr intptr_t TagNewWindow = 1;
  static constexpr intptr_t TagCloseWindow = 2;
  static constexpr intptr_t TagMain = 16;
  static constexpr intptr_t TagSeparator = 255;
  static constexpr intptr_t TagFirstWindow = 256;
  static constexpr int MinFontSize = 6;
  static constexpr int MaxFontSize = 84;
  // The status text of a window while its memo shows an article whose line
  // is too long to edit (shown cut and read-only).
  static constexpr const char* LongLineNotice = "Line too long to edit";

  explicit TLumivexWindow(bool AIsMain);

  const bool IsMain;
  TLumivexWindowList* Owner = nullptr; // none for the main binding
  TNode* Node = nullptr;               // the node whose article the memo shows
  bool Modified = false;               // the memo text differs from the stored article
  TForm* Form = nullptr;               // not owned
  TMemo* Memo = nullptr;               // not owned
  TMenuItem* WindowMenu = nullptr;     // not owned
  bool Updating = false;               // the binding itself writes memo text
  std::function<void()> OnStatusChange;
  // Installed by an article window: shows a node in the whole form (caption,
  // path, article); the controller uses it when it opens the window. Without
  // it only the memo shows the node.
  std::function<void(TNode*)> OnShowNode;
  // Installed by an article window: applies the document's read-only state.
  std::function<void()> OnApplyReadOnlyState;
  // Installed by the form: the memo began or stopped taking edits because of
  // the text shown in it (a line too long to edit is shown cut, read-only).
  std::function<void()> OnEditableChange;

  // Showing and storing.
  void ClearArticle();
  void ShowViewNode(TTreeNode* Item);
  void ShowNode(TNode* ANode);
  void LoadArticle(TArticle* Article);
  void SetArticleText(const std::string& Text);
  void ReplaceSelection(const std::string& Text);
  // For the forms' memo change handlers: whether the memo's change is an
  // edit that makes the text differ from the stored article: the binding did
  // not write it, and the memo took it (it is not read-only, or the edit
  // itself made a line too long to edit, shown cut: then OnEditableChange
  // runs).
  bool TakeMemoChange();
  void StoreArticle(TNode* ANode);
  void StoreCurrentArticle() { StoreArticle(Node); }
  void StoreArticleOfViewNode(TTreeNode* Item);
  // Stores a changed text as StoreCurrentArticle does, without reloading
  // any other window (see TVLumivex::StoreEditsQuietly); true when stored.
  bool StoreArticleQuietly();
  void ReloadArticle();

  // Edit commands; all but copy and select all do nothing on a read-only memo.
  void CutToClipboard();
  void CopyToClipboard();
  void DeleteSelection();
  void PasteFromClipboard();
  void PasteAsHyperlink();
  void SelectAll();
  void SetWordWrap(bool Value);
  int GetFontSize() const;
  void SetFontSize(int Size);
  void ZoomIn() { SetFontSize(GetFontSize() + 1); }
  void ZoomOut() { SetFontSize(GetFontSize() - 1); }

  // Form and list operations.
  void DoStatusChange();
  void BringFormToFront();
  void HideForm();
  void ReshowForm();
  void CloseWindow();
  void RemoveFromList();
  void UpdateReadOnlyState();
  void BuildWindowsMenu();

  // Hyperlinks.
  void FollowHyperlinkAtCaret();
  void OpenHyperlink(const std::string& Link);

  // The memo text as article lines and back: lines joined by LF, no break
  // after the last one; a break at the very end of the memo text adds no
  // line, as for every text set into an article.
  static std::string LinesToMemoText(const TArticle& Article);
  static void MemoTextToLines(const std::string& Text, TArticle& Article);

private:
  bool ReadOnly() const;
  // The memo's text into Article, as UTF-8.
  void WriteMemoText(TArticle& Article);
  // Runs Write with Updating set, restoring its previous value afterwards.
  template <class F> void WithUpdating(F&& Write);
  // Runs Write, a write of memo text with Updating set, and tells the form
  // when the memo's taking edits changed with it (a line too long to edit
  // shows the text cut).
  template <class F> void WriteText(F&& Write);
  void AddWindowMenuItem(const std::string& Caption, intptr_t Tag, bool Clickable);
};

class TLumivexWindowList : public TObject {
public:
  TLumivexWindowList() = default;
  ~TLumivexWindowList() override { Clear(); }
  TLumivexWindowList(const TLumivexWindowList&) = delete;
  TLumivexWindowList& operator=(const TLumivexWindowList&) = delete;

  void Add(TLumivexWindow* Window);
  void Remove(TLumivexWindow* Window);
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(List.size()); }
  TLumivexWindow* Items(int Index) const { return List.at(static_cast<size_t>(Index)); }
  int IndexOf(const TLumivexWindow* Window) const;
  TLumivexWindow* FindByNode(const TNode* Node) const;

  void RebuildAllMenus();
  void NotifyAll();
  void HideAll();
  void ReshowAll();
  void CloseAll();
  void UpdateReadOnlyState();

  std::vector<TLumivexWindow*> List; // not owned

private:
  // Runs Action on every binding, first to last, processing events after each.
  void ForwardEach(void (TLumivexWindow::*Action)());
  // The same from last to first; a binding that leaves the list is tolerated.
  void BackwardEach(void (TLumivexWindow::*Action)());
};
