// notes-preview FILE.form: appshell-preview with the note pad's class known, so that the handlers
// its description names are checked as the build checks them.
#include "vcl/preview.h"

#include "fmNotes.h"

int main(int argc, char** argv) {
    vcl::RegisterClass(vcl::classid<notes::TfrmNotes>());
    return vcl::RunPreview(argc, argv);
}
