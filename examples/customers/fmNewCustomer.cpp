/*
 * Takes one customer from a modal form into the data module. The constructor builds the controls
 * from the description; the OK handler reads them into a TCustomer, validates it and adds it, and
 * sets mrOk only when both steps pass. A refusal from either step shows its message, moves the
 * focus and leaves the form open with its entries.
 */
#include "fmNewCustomer.h"

#include "admin/zylAppAdmin.h"
#include "customerforms.h"
#include "dmCustomers.h"
#include "fmNewCustomer.form.h"
#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

namespace customers {

using namespace vcl;

VCL_PUBLISH(TfrmNewCustomer) {
    p.Field("edtCode", &TfrmNewCustomer::edtCode);
    p.Field("edtName", &TfrmNewCustomer::edtName);
    p.Field("edtRepresentative", &TfrmNewCustomer::edtRepresentative);
    p.Field("edtPhone", &TfrmNewCustomer::edtPhone);
    p.Field("edtEmail", &TfrmNewCustomer::edtEmail);
    p.Field("cboRegion", &TfrmNewCustomer::cboRegion);
    p.Field("dtpRegistered", &TfrmNewCustomer::dtpRegistered);
    p.Field("chkActive", &TfrmNewCustomer::chkActive);
    p.Field("btnOk", &TfrmNewCustomer::btnOk);
    p.Field("btnCancel", &TfrmNewCustomer::btnCancel);
    p.Method<&TfrmNewCustomer::btnOkClick>("btnOkClick");
}

TfrmNewCustomer::TfrmNewCustomer(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmNewCustomer_form);
    // Must follow ReadComponent: dtpRegistered is null until the description's components are
    // bound.
    dtpRegistered->SetDate(Date());
}

// Texts are taken as typed, without trimming; the date becomes text through IsoDate.
TCustomer TfrmNewCustomer::Entered() const {
    TCustomer c;
    c.Code = edtCode->Text();
    c.Name = edtName->Text();
    c.Representative = edtRepresentative->Text();
    c.Phone = edtPhone->Text();
    c.Email = edtEmail->Text();
    c.Region = RegionOf(cboRegion);
    c.Registered = IsoDate(dtpRegistered->Date());
    c.Active = chkActive->Checked();
    return c;
}

void TfrmNewCustomer::Refuse(const std::string& AMessage, TCustomerField AField) {
    MessageDlg(AMessage, mtWarning, {mbOK});
    // The fallback: a field without a case below puts the focus on the name.
    TWinControl* field = edtName;
    switch (AField) {
    case TCustomerField::Code:
        field = edtCode;
        break;
    case TCustomerField::Email:
        field = edtEmail;
        break;
    case TCustomerField::Registered:
        field = dtpRegistered;
        break;
    default:
        break;
    }
    if (field->CanFocus())
        field->SetFocus();
}

void TfrmNewCustomer::btnOkClick(TObject* /*Sender*/) {
    const TCustomer entered = Entered();
    // Runs before Add, so an entry that fails here never reaches the data module.
    if (const auto invalid = Validate(entered)) {
        Refuse(invalid->Message, invalid->Field);
        return;
    }
    try {
        CustomerData().Add(entered);
    } catch (const ECustomerError& e) {
        // A code that another customer has; or the data file refused.
        Refuse(e.what(), e.Field().value_or(TCustomerField::Code));
        return;
    }
    // Reached only once Add has returned without ECustomerError, so mrOk means the customer was
    // added.
    SetModalResult(mrOk);
}

void fmNewCustomer_Initialize() {
    // Under "작업폼메뉴", without a tool button; the register view opens it with Ctrl+N too.
    appshell::AppAdmin->RegisterView(classid<TfrmNewCustomer>(), "신규 거래처", 1, appshell::vkModal, -1);
}

void fmNewCustomer_Finalize() {
    appshell::AppAdmin->UnregisterView(classid<TfrmNewCustomer>());
}

} // namespace customers
