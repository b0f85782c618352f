#include "views/classLumivexWindow.h"

#include <algorithm>

#include "model/Exceptions.h"
#include "model/ShownText.h"
#include "model/classLVTextEncodingIDs.h"
#include "model/classTree.h"
#include "model/classZNTDatabase.h"
#include "text/classarticlehyperlinkoperator.h"
#include "text/classdrurl.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TreeView.h"
#include "views/classVLumivex.h"

namespace {

// Delimiter pairs tried around the caret, in this order.
constexpr std::pair<char, char> LinkDelimiters[] = {{'[', ']'}, {'"', '"'}, {' ', ' '}};

// The question asked before a shell link runs. It shows the link as it will
// run, with every character that breaks a line, shows nothing or draws as a
// blank other than the space, or turns the text around escaped; where the
// whole would not fit on the screen, its start and its end with how many
// characters are left out between them.
std::string ShellLinkQuestion(const std::string& Link) {
  const std::string Prefix = "Execute: ";
  auto Fits = [&](const std::string& Shown) {
    return MessageDlgFitsScreen(Prefix + Shown, mtConfirmation, mbYes | mbNo);
  };
  return Prefix + ElideMiddleToFit(Link, Fits, TEscaping::HidingAndBlank);
}

} // namespace

// ---- TLumivexWindow ---------------------------------------------------------

TLumivexWindow::TLumivexWindow(bool AIsMain) : IsMain(AIsMain) {}

template <class F> void TLumivexWindow::WithUpdating(F&& Write) {
  const bool Previous = Updating;
  Updating = true;
  try {
    Write();
  } catch (...) {
    Updating = Previous;
    throw;
  }
  Updating = Previous;
}

template <class F> void TLumivexWindow::WriteText(F&& Write) {
  const bool WasCut = Memo && Memo->TextCut();
  WithUpdating(std::forward<F>(Write));
  if (Memo && Memo->TextCut() != WasCut && OnEditableChange) OnEditableChange();
}

bool TLumivexWindow::ReadOnly() const {
  return !Memo || Memo->ReadOnly();
}

std::string TLumivexWindow::LinesToMemoText(const TArticle& Article) {
  std::string Text;
  Text.reserve(Article.GetText().size());
  bool First = true;
  for (std::string_view Line : Article.Lines) {
    if (!First) Text += '\n';
    Text.append(Line);
    First = false;
  }
  return Text;
}

void TLumivexWindow::MemoTextToLines(const std::string& Text, TArticle& Article) {
  Article.Lines.SetText(Text);
}

void TLumivexWindow::ClearArticle() {
  WriteText([&] {
    Node = nullptr;
    if (Memo) Memo->SetText("");
  });
  Modified = false;
  if (!Memo) return;
  Memo->SetSelLength(0);
  Memo->SetSelStart(0);
}

void TLumivexWindow::ShowViewNode(TTreeNode* Item) {
  ShowNode(Item ? static_cast<TNode*>(Item->Data) : nullptr);
}

void TLumivexWindow::ShowNode(TNode* ANode) {
  if (!ANode) {
    ClearArticle();
    return;
  }
  Node = ANode;
  LoadArticle(ANode->Article);
}

void TLumivexWindow::LoadArticle(TArticle* Article) {
  WriteText([&] {
    if (!Article) throw Exception("TLumivexWindow Article not assigned (1)");
    // The memo reports the change while it writes, so Updating tells the
    // forms' handlers that the program wrote the text.
    if (Memo) Memo->SetText(LinesToMemoText(*Article));
  });
  if (!Memo) return;
  Memo->SetSelLength(0);
  Memo->SetSelStart(0);
}

void TLumivexWindow::SetArticleText(const std::string& Text) {
  WriteText([&] { Memo->SetText(Text); });
}

void TLumivexWindow::ReplaceSelection(const std::string& Text) {
  WriteText([&] { Memo->SetSelText(Text); });
}

bool TLumivexWindow::TakeMemoChange() {
  if (Updating || !Memo) return false;
  // A memo that shows its text cut takes no edits: this change cut it (a
  // paste made a line too long to edit).
  if (Memo->TextCut()) {
    if (OnEditableChange) OnEditableChange();
    return true;
  }
  return !Memo->ReadOnly();
}

void TLumivexWindow::StoreArticle(TNode* ANode) {
  if (!Modified) return;
  if (ANode) {
    TArticle* Article = ANode->Article;
    if (!Article) throw Exception("TLumivexWindow Article not assigned (2)");
    WriteMemoText(*Article);
  }
  Modified = false;
  if (VLumivex) VLumivex->ArticleStored(this);
}

bool TLumivexWindow::StoreArticleQuietly() {
  if (!Modified || !Node || !Node->Article) return false;
  WriteMemoText(*Node->Article);
  Modified = false;
  return true;
}

void TLumivexWindow::WriteMemoText(TArticle& Article) {
  MemoTextToLines(Memo ? Memo->UncutText() : std::string(), Article);
  TLVTextEncodingIDs* IDs = VLumivex ? VLumivex->Services.EncodingIDs : nullptr;
  Article.Encoding = IDs ? IDs->SelectUTF8() : TLVTextEncodingIDs::UTF8ID;
}

void TLumivexWindow::StoreArticleOfViewNode(TTreeNode* Item) {
  if (!Modified) return;
  if (Item) StoreArticle(static_cast<TNode*>(Item->Data));
  Modified = false;
}

void TLumivexWindow::ReloadArticle() {
  if (!Node || !Memo) return;
  const int Caret = Memo->SelStart();
  LoadArticle(Node->Article);
  Memo->SetSelStart(Caret);
  Memo->SetSelLength(0);
}

// ---- Edit commands ----------------------------------------------------------

void TLumivexWindow::CutToClipboard() {
  if (ReadOnly()) return;
  const int Caret = Memo->SelStart();
  Memo->CutToClipboard();
  Memo->SetSelStart(Caret);
}

void TLumivexWindow::CopyToClipboard() {
  if (Memo) Memo->CopyToClipboard();
}

void TLumivexWindow::DeleteSelection() {
  if (ReadOnly()) return;
  const int Caret = Memo->SelStart();
  Memo->SetSelText("");
  Memo->SetSelStart(Caret);
}

void TLumivexWindow::PasteFromClipboard() {
  if (ReadOnly()) return;
  // The memo puts the caret right after the pasted text.
  Memo->PasteFromClipboard();
}

void TLumivexWindow::PasteAsHyperlink() {
  if (ReadOnly()) return;
  // Only the bracketed text is pasted; the clipboard keeps what it held.
  Memo->PasteFromClipboard([](const std::string& Text) {
    std::string Link(TrimControls(Text));
    if (Link.empty()) return Link;
    if (Link.front() != '[') Link.insert(Link.begin(), '[');
    if (Link.back() != ']') Link.push_back(']');
    return Link;
  });
}

void TLumivexWindow::SelectAll() {
  if (Memo) Memo->SelectAll();
}

void TLumivexWindow::SetWordWrap(bool Value) {
  if (Memo) Memo->SetWordWrap(Value);
}

int TLumivexWindow::GetFontSize() const {
  return Memo ? Memo->FontPointSize() : 0;
}

void TLumivexWindow::SetFontSize(int Size) {
  if (Memo) Memo->Font().SetSize(std::clamp(Size, MinFontSize, MaxFontSize));
}

// ---- Form and list operations -----------------------------------------------

void TLumivexWindow::DoStatusChange() {
  if (OnStatusChange) OnStatusChange();
}

void TLumivexWindow::BringFormToFront() {
  if (Form) Form->BringToFront();
}

void TLumivexWindow::HideForm() {
  if (Form) Form->Hide();
}

void TLumivexWindow::ReshowForm() {
  if (!Form) return;
  // Hidden and shown again, the window comes back as a new one: the window
  // manager sees the one after the other, in order, with nothing to wait for.
  Form->Hide();
  Form->Show();
}

void TLumivexWindow::CloseWindow() {
  if (!Form) return;
  StoreCurrentArticle();
  if (!Application || Application->MainForm() != Form) Form->Close();
}

void TLumivexWindow::RemoveFromList() {
  if (Owner) Owner->Remove(this);
}

void TLumivexWindow::UpdateReadOnlyState() {
  if (OnApplyReadOnlyState) OnApplyReadOnlyState();
}

void TLumivexWindow::AddWindowMenuItem(const std::string& Caption, intptr_t Tag, bool Clickable) {
  auto* Item = new TMenuItem(Form);
  Item->SetCaption(Caption);
  Item->Tag = Tag;
  if (Clickable) Item->OnClick = WindowMenu->OnClick;
  WindowMenu->Add(Item);
}

void TLumivexWindow::BuildWindowsMenu() {
  if (!Form || !WindowMenu) return;
  TLumivexWindowList* List = IsMain ? (VLumivex ? VLumivex->WindowList.get() : nullptr) : Owner;
  for (int I = WindowMenu->Count() - 1; I >= 0; --I)
    if (WindowMenu->Items(I)->Tag >= TagMain) delete WindowMenu->Items(I);
  if (!IsMain) AddWindowMenuItem("Main", TagMain, true);
  const int Count = List ? List->Count() : 0;
  if (Count >= (IsMain ? 1 : 2)) AddWindowMenuItem("-", TagSeparator, false);
  for (int I = 0; I < Count; ++I) {
    TLumivexWindow* Other = List->Items(I);
    if (Other == this) continue;
    AddWindowMenuItem(Other->Node ? Other->Node->Title : std::string(), TagFirstWindow + I, true);
  }
}

// ---- Hyperlinks -------------------------------------------------------------

void TLumivexWindow::FollowHyperlinkAtCaret() {
  if (!Memo) return;
  const std::string Selected(TrimControls(Memo->SelText()));
  if (!Selected.empty()) {
    OpenHyperlink(Selected);
    return;
  }
  TArticleHyperlinkOperator* Operator = VLumivex ? VLumivex->Services.HyperlinkOperator : nullptr;
  if (!Operator) return;
  Operator->Clear();
  Operator->SetText(Memo->Text());
  if (Operator->Text.empty()) return;
  Operator->Cursor = Memo->SelStart() + 1;
  for (auto [Open, Close] : LinkDelimiters) {
    if (Operator->FindEnclosedLink(Open, Close)) {
      OpenHyperlink(Operator->LinkText);
      return;
    }
  }
  ShowMessage("Error, incorrectly formed hyperlink");
}

void TLumivexWindow::OpenHyperlink(const std::string& Link) {
  const std::string Trimmed(TrimControls(Link));
  // A link of blanks (the caret between two blanks or at the end of a line,
  // empty brackets or quotes), or a shell link without a command, names
  // nothing to open or run.
  if (Trimmed.empty() ||
      (TDRURL::IsShellLink(Trimmed) && TrimControls(TDRURL::StripLinkScheme(Trimmed)).empty())) {
    ShowMessage("Error, incorrectly formed hyperlink");
    return;
  }
  if (TDRURL::IsShellLink(Trimmed)) {
    // No is the default: a Return typed ahead, or given without reading,
    // must not run the command.
    if (MessageDlg(ShellLinkQuestion(Trimmed), mtConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
      return;
  } else if (TDRURL::IsNodeLink(Trimmed)) {
    if (!VLumivex || !VLumivex->IsIdle()) return;
    const std::string Path(TrimControls(TDRURL::StripLinkScheme(Trimmed)));
    TZNTDatabase* Database = VLumivex->Services.Database;
    TNode* Target = Database && Database->Tree ? Database->Tree->FindNodeByPath(Path) : nullptr;
    if (!Target) throw Exception("Node not found: \r" + Path);
    VLumivex->SelectNode(Target);
    return;
  }
  TDRURL::OpenURL(Trimmed);
}

// ---- TLumivexWindowList ---------------------------------------------------

void TLumivexWindowList::Add(TLumivexWindow* Window) {
  Window->Owner = this;
  List.push_back(Window);
}

void TLumivexWindowList::Remove(TLumivexWindow* Window) {
  auto It = std::find(List.begin(), List.end(), Window);
  if (It != List.end()) List.erase(It);
}

void TLumivexWindowList::Delete(int Index) {
  List.erase(List.begin() + Index);
}

void TLumivexWindowList::Clear() {
  // The bindings belong to their forms, which may outlive the list.
  for (TLumivexWindow* Window : List)
    Window->Owner = nullptr;
  List.clear();
}

int TLumivexWindowList::IndexOf(const TLumivexWindow* Window) const {
  auto It = std::find(List.begin(), List.end(), Window);
  return It == List.end() ? -1 : static_cast<int>(It - List.begin());
}

TLumivexWindow* TLumivexWindowList::FindByNode(const TNode* Node) const {
  for (TLumivexWindow* Window : List)
    if (Window->Node == Node) return Window;
  return nullptr;
}

void TLumivexWindowList::ForwardEach(void (TLumivexWindow::*Action)()) {
  for (size_t I = 0; I < List.size(); ++I)
    (List[I]->*Action)();
}

void TLumivexWindowList::BackwardEach(void (TLumivexWindow::*Action)()) {
  // A binding may leave the list meanwhile (a closing window's close query
  // takes it out): go on below the current count.
  for (size_t I = List.size(); I > 0; I = std::min(I - 1, List.size()))
    (List[I - 1]->*Action)();
}

void TLumivexWindowList::RebuildAllMenus() {
  ForwardEach(&TLumivexWindow::BuildWindowsMenu);
}
void TLumivexWindowList::NotifyAll() {
  ForwardEach(&TLumivexWindow::DoStatusChange);
}
void TLumivexWindowList::HideAll() {
  ForwardEach(&TLumivexWindow::HideForm);
}
void TLumivexWindowList::ReshowAll() {
  ForwardEach(&TLumivexWindow::ReshowForm);
}
void TLumivexWindowList::CloseAll() {
  BackwardEach(&TLumivexWindow::CloseWindow);
}
void TLumivexWindowList::UpdateReadOnlyState() {
  BackwardEach(&TLumivexWindow::UpdateReadOnlyState);
}
