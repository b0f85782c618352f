#include "bench/Operations.h"

#include "app/classLumivex.h"
#include "app/fmain.h"
#include "bench/MainWindow.h"
#include "model/classZNTDatabase.h"
#include "toolkit/Forms.h"
#include "toolkit/TreeView.h"
#include "views/classVLumivex.h"

namespace {

constexpr double TreeViewTarget = 1.5, StartupTarget = 1.2;

// What opening a document does before it loads: the editor lets go of its
// node and the view drops its items.
void EmptyMainWindow() {
  VLumivex->MainWindow->ClearArticle();
  VLumivex->RebuildingView = true;
  FormMain->VTree->Items().Clear();
  VLumivex->RebuildingView = false;
  Application->ProcessMessages();
}

} // namespace

void MeasureTreeView(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& R) {
  CreateMainWindow();
  WaitForStartup();
  LumivexApp->Database->LoadFromFile(Doc.FileName);
  double Seconds = MedianSeconds(
      Plan, EmptyMainWindow,
      [] {
        FormMain->BuildTreeView();
        Application->ProcessMessages(); // the first paint of the filled view
      },
      [] {});
  R.Rows.push_back({"BuildTreeView (main window)", Seconds, "GtkTreeStore fill (bare)",
                    TreeViewTarget, LinearTarget});
  EmptyMainWindow();
  LumivexApp->Database->Close();
  FreeMainWindow();
}

// From the creation of the main window, given the document as the command line
// gives it, until the window shows the document's tree with every event done.
void MeasureStartup(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& R) {
  double Seconds = MedianSeconds(
      Plan, [] {},
      [&] {
        CreateMainWindow(Doc.FileName);
        WaitForStartup();
        SettleWindow();
      },
      [] {
        if (!FormMain->VTree->Items().GetFirstNode())
          throw std::logic_error("the main window started without showing the document");
        FreeMainWindow();
      });
  R.Rows.push_back(
      BaselineRow("load + BuildTreeView",
                  R.Seconds("load (LoadFromFile)") + R.Seconds("BuildTreeView (main window)")));
  R.Rows.push_back(
      {"start-up to shown tree", Seconds, "load + BuildTreeView", StartupTarget, LinearTarget});
}
