// The program entry: starts the toolkit, creates the main window and then the
// data module, and runs the event loop until the main window has closed.
//
//   lumivexvelm [FILE.znt]   opens FILE.znt at start-up when it exists

#include <gtk/gtk.h>

#include <csignal>

#include "app/dmmain.h"
#include "app/fmain.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with EFBIG and is
  // reported as any failed write, instead of ending the program in the
  // middle of it with its lock and temporary file left behind.
  signal(SIGXFSZ, SIG_IGN);
  gtk_init(&argc, &argv);
  {
    TApplication Program;
    Application->CreateForm(FormMain);
    Application->CreateForm(DataModuleMain);
    FormMain->ConnectDataModule(*DataModuleMain);
    if (argc > 1) FormMain->CommandLineFileName = argv[1];
    Application->Run();
  }
  return 0;
}
