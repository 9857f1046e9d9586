// A new customer, a modal view (신규 거래처): 확인 checks the fields, stores the customer and
// closes; a missing or wrong field is named in a message and gets the focus.
#pragma once

#include "customerdb.h"
#include "vcl/forms.h"

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
} // namespace vcl

namespace customers {

class TfrmNewCustomer : public vcl::TForm {
    VCL_CLASS(TfrmNewCustomer, vcl::TForm)
public:
    // Built from fmNewCustomer.form; the date starts at today.
    explicit TfrmNewCustomer(vcl::TComponent* AOwner);

    vcl::TEdit* edtCode = nullptr;
    vcl::TEdit* edtName = nullptr;
    vcl::TEdit* edtRepresentative = nullptr;
    vcl::TEdit* edtPhone = nullptr;
    vcl::TEdit* edtEmail = nullptr;
    vcl::TComboBox* cboRegion = nullptr;
    vcl::TDateTimePicker* dtpRegistered = nullptr;
    vcl::TCheckBox* chkActive = nullptr;
    vcl::TButton* btnOk = nullptr;
    vcl::TButton* btnCancel = nullptr;

    void btnOkClick(vcl::TObject* Sender);

    // The customer the fields describe.
    [[nodiscard]] TCustomer Entered() const;

private:
    void Refuse(const std::string& AMessage, TCustomerField AField);
};

// The module: registers the view ("신규 거래처", a dialog) and withdraws it.
void fmNewCustomer_Initialize();
void fmNewCustomer_Finalize();

} // namespace customers
