// appshell-preview FILE.form: shows the form that a description describes, read again whenever the
// file is saved, with every class of the form-library layer known (vcl::RunPreview). A program
// whose descriptions use classes of its own builds the same with its classes registered first.
#include "vcl/preview.h"

int main(int argc, char** argv) {
    return vcl::RunPreview(argc, argv);
}
