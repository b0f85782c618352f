#include "bench/Operations.h"

#include "app/classLumivex.h"
#include "app/dmmain.h"
#include "app/fmain.h"
#include "model/classZNTDatabase.h"
#include "settings/classLVSettings.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"
#include "toolkit/TreeView.h"
#include "views/classVLumivex.h"

namespace {

constexpr double TreeViewTarget = 1.5;

// The main window as the program entry creates it, started without its
// start-up dialogs.
void CreateMainWindow() {
  Application->CreateForm(FormMain);
  Application->CreateForm(DataModuleMain);
  FormMain->ConnectDataModule(*DataModuleMain);
  FormMain->Show();
  Application->ProcessMessages();
  LumivexApp->Settings->ShowWarningScreen = false;
  LumivexApp->Settings->ShowStartupScreen = false;
  FormMain->TimerStartupTimer(FormMain->TimerStartup);
  Application->ProcessMessages();
}

void FreeMainWindow() {
  delete DataModuleMain;
  delete FormMain;
}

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
