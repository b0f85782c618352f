#pragma once
// The start-up reminder: tells the user that edits are not saved when the
// system shuts the program down. The caller shows it modally and, after a
// modal result of OK, reads ShowNextTime.

#include "toolkit/Buttons.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

class TFormStartupWarning : public TForm {
public:
  explicit TFormStartupWarning(TComponent* AOwner);
  ~TFormStartupWarning() override;

  TLabel* LabelMsg = nullptr;
  TButton* ButtonOK = nullptr;
  TCheckBox* CheckShowDialogNextTime = nullptr;

  bool Closing = false;     // set by the close query; stops the layout
  bool ShowNextTime = true; // the check box when OK was pressed

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormResize(TObject* Sender);
  void FormDestroy(TObject* Sender);

private:
  void CreateComponents();
};
