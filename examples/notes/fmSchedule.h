// A second view of the note pad's program: a schedule, entered on one page and listed on another.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TPageControl;
class TStringGrid;
class TTabSheet;
} // namespace vcl

namespace notes {

class TfrmSchedule : public vcl::TForm {
    VCL_CLASS(TfrmSchedule, vcl::TForm)
public:
    // Built from fmSchedule.form, with the grid's headings; made and destroyed by the shell.
    explicit TfrmSchedule(vcl::TComponent* AOwner);

    // The published fields.
    vcl::TPageControl* pgcSchedule = nullptr;
    vcl::TTabSheet* tabEntry = nullptr;
    vcl::TTabSheet* tabList = nullptr;
    vcl::TEdit* edtTitle = nullptr;
    vcl::TComboBox* cboKind = nullptr;
    vcl::TDateTimePicker* dtpDay = nullptr;
    vcl::TCheckBox* chkImportant = nullptr;
    vcl::TButton* btnAdd = nullptr;
    vcl::TStringGrid* grdSchedule = nullptr;

    // The published methods. btnAddClick moves the entry into the grid and shows the list.
    void btnAddClick(vcl::TObject* Sender);
    // Before the user changes the page (OnChanging): leaving the entry page with a title typed but
    // not added asks first, and "아니요" keeps the page.
    void pgcScheduleChanging(vcl::TObject* Sender, bool& AllowChange);

private:
    int FCount = 0; // the grid's rows below its heading that hold an entry
};

// The module: registers the view with the administrator, and withdraws it.
void fmSchedule_Initialize();
void fmSchedule_Finalize();

} // namespace notes
