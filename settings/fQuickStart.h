#pragma once
// The quick-start dialog: asks at start-up what to do first (open a recent
// document, open one from disk, create a new one, or nothing). The caller
// fills RecentFiles, shows it modally and reads the choice afterwards; it
// never touches the settings itself.

#include <string>

#include "toolkit/Buttons.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

class TFormQuickStart : public TForm {
public:
  explicit TFormQuickStart(TComponent* AOwner);
  ~TFormQuickStart() override;

  TPanel* PanelBottom = nullptr;
  TCheckBox* CheckShowDialogNextTime = nullptr;
  TButton* ButtonOK = nullptr;
  TPanel* PanelMain = nullptr;
  TLabel* Label1 = nullptr;
  TRadioButton* RadioOpenRecentFile = nullptr;
  TComboBox* ComboRecentFiles = nullptr;
  TRadioButton* RadioOpenFileFromDisk = nullptr;
  TRadioButton* RadioCreateNewFile = nullptr;
  TRadioButton* RadioDoNothing = nullptr;

  bool Closing = false; // set by the close query; stops the layout
  // The choice at the last press of OK; all three false for "Do none of the
  // above". Read them only after a modal result of OK.
  bool OpenRecent = true;
  bool OpenFromDisk = false;
  bool CreateNew = false;
  // The check box at the last press of OK (true when OK was never pressed);
  // read it whatever the modal result.
  bool ShowNextTime = true;
  std::string FileName; // the combo box's text at the last press of OK
  // The combo box's items, filled by the caller before the dialog is shown.
  TStrings* RecentFiles = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void PanelMainResize(TObject* Sender);
  void PanelBottomResize(TObject* Sender);
  void FormDestroy(TObject* Sender);

private:
  void CreateComponents();
};
