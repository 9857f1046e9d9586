#include "fmSchedule.h"

#include "admin/zylAppAdmin.h"
#include "fmSchedule.form.h"
#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/dialogs.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"
#include "vcl/sysutils.h"

namespace notes {

using namespace vcl;

VCL_PUBLISH(TfrmSchedule) {
    p.Field("pgcSchedule", &TfrmSchedule::pgcSchedule);
    p.Field("tabEntry", &TfrmSchedule::tabEntry);
    p.Field("tabList", &TfrmSchedule::tabList);
    p.Field("edtTitle", &TfrmSchedule::edtTitle);
    p.Field("cboKind", &TfrmSchedule::cboKind);
    p.Field("dtpDay", &TfrmSchedule::dtpDay);
    p.Field("chkImportant", &TfrmSchedule::chkImportant);
    p.Field("btnAdd", &TfrmSchedule::btnAdd);
    p.Field("grdSchedule", &TfrmSchedule::grdSchedule);
    p.Method<&TfrmSchedule::btnAddClick>("btnAddClick");
    p.Method<&TfrmSchedule::pgcScheduleChanging>("pgcScheduleChanging");
}

TfrmSchedule::TfrmSchedule(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmSchedule_form);
    // Cells and column widths are not published: the headings and the widths are the code's.
    grdSchedule->Rows(0)->SetLines({"날짜", "구분", "제목", "중요"});
    grdSchedule->SetColWidths(0, 80);
    grdSchedule->SetColWidths(2, 200);
}

void TfrmSchedule::btnAddClick(TObject* /*Sender*/) {
    if (edtTitle->Text().empty())
        return;
    // The grid always has a row below its heading; an empty one waits for the first entry.
    ++FCount;
    grdSchedule->SetRowCount(FCount + 1);
    grdSchedule->Rows(FCount)->SetLines(
        {DateToStr(dtpDay->Date()), cboKind->Text(), edtTitle->Text(), chkImportant->Checked() ? "예" : ""});
    edtTitle->SetText("");
    chkImportant->SetChecked(false);
    pgcSchedule->SetActivePage(tabList);
}

void TfrmSchedule::pgcScheduleChanging(TObject* /*Sender*/, bool& AllowChange) {
    if (pgcSchedule->ActivePage() == tabEntry && !edtTitle->Text().empty())
        AllowChange = MessageDlg("입력한 일정을 추가하지 않았습니다. 목록으로 갈까요?", mtConfirmation,
                                 {mbYes, mbNo}) == mrYes;
}

void fmSchedule_Initialize() {
    // Under "작업폼메뉴" after the note pad, with the alarm clock.
    appshell::AppAdmin->RegisterView(classid<TfrmSchedule>(), "일정", 1, appshell::vkNormal, 0);
}

void fmSchedule_Finalize() {
    appshell::AppAdmin->UnregisterView(classid<TfrmSchedule>());
}

} // namespace notes
