// The customer register, a normal view: the customers in a grid (목록) and the chosen one's fields
// (상세). Edits stay in the view until 저장 (Ctrl+S) writes them, all in one transaction; closing
// with edits not saved asks first.
#pragma once

#include "customerdb.h"
#include "vcl/forms.h"
#include "vcl/grids.h"

#include <string>
#include <vector>

namespace vcl {
class TAction;
class TActionList;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMainMenu;
class TMemo;
class TMenuItem;
class TPageControl;
class TStatusBar;
class TStatusPanel;
class TTabSheet;
} // namespace vcl

namespace customers {

// The grid's columns.
enum TCustomerColumn : int { colCode, colName, colRegion, colRegistered, colActive, colCount };

class TfrmCustomers : public vcl::TForm {
    VCL_CLASS(TfrmCustomers, vcl::TForm)
public:
    // Built from fmCustomers.form; reads the customers from the program's data file
    // (ECustomerError when it cannot be opened: the view then does not open).
    explicit TfrmCustomers(vcl::TComponent* AOwner);
    ~TfrmCustomers() override;

    vcl::TPageControl* PageControl1 = nullptr;
    vcl::TTabSheet* tsList = nullptr;
    vcl::TStringGrid* grdCustomers = nullptr;
    vcl::TTabSheet* tsDetail = nullptr;
    vcl::TEdit* edtCode = nullptr;
    vcl::TEdit* edtName = nullptr;
    vcl::TEdit* edtRepresentative = nullptr;
    vcl::TEdit* edtPhone = nullptr;
    vcl::TEdit* edtEmail = nullptr;
    vcl::TComboBox* cboRegion = nullptr;
    vcl::TDateTimePicker* dtpRegistered = nullptr;
    vcl::TCheckBox* chkActive = nullptr;
    vcl::TMemo* memMemo = nullptr;
    vcl::TStatusBar* StatusBar1 = nullptr;
    vcl::TStatusPanel* pnlCount = nullptr;
    vcl::TStatusPanel* pnlChanges = nullptr;
    vcl::TStatusPanel* pnlHint = nullptr;
    vcl::TActionList* ActionList1 = nullptr;
    vcl::TAction* actNew = nullptr;
    vcl::TAction* actSave = nullptr;
    vcl::TAction* actDelete = nullptr;
    vcl::TAction* actRefresh = nullptr;
    vcl::TMainMenu* MainMenu1 = nullptr;

    void grdCustomersSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void grdCustomersClick(vcl::TObject* Sender);
    void grdCustomersDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& ARect,
                              vcl::TGridDrawState State);
    void grdCustomersSetEditText(vcl::TObject* Sender, int ACol, int ARow, const std::string& Value);
    // The application's hint (of the control or menu item under the pointer or with the keyboard)
    // goes into the last panel; the first two keep the count and the edits not saved.
    void StatusBar1Hint(vcl::TObject* Sender);
    // Any field of the detail page changed.
    void DetailChange(vcl::TObject* Sender);
    void actNewExecute(vcl::TObject* Sender);
    void actSaveExecute(vcl::TObject* Sender);
    void actDeleteExecute(vcl::TObject* Sender);
    void actRefreshExecute(vcl::TObject* Sender);
    // With edits not saved: "예" saves them (a refused save keeps the view), "아니요" drops them,
    // "취소" keeps the view with its edits.
    void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);

    // The customers as shown, in the grid's order (grid row i + 1 is customer i).
    [[nodiscard]] const std::vector<TCustomer>& Customers() const { return FCustomers; }
    // The customer of the grid's current row, -1 when the register is empty.
    [[nodiscard]] int CurrentIndex() const;
    // Some customer differs from what the data file held when it was read or last saved.
    [[nodiscard]] bool Modified() const;
    // Writes the changed customers in one transaction. A refusal is told to the user, who is taken
    // to the customer at fault; false then, and nothing is written.
    bool SaveChanges();

private:
    // Reads the data file again and shows the customer of ACode where it is still there.
    void Reload(const std::string& ACode);
    void ShowCustomers();
    // The grid's editor opens on the name column of a register that has customers.
    void AllowEditing(int ACol);
    void ShowRow(int AIndex);
    // The current customer in the detail page's fields.
    void ShowDetail();
    void ShowState();
    void SelectCustomer(int AIndex);
    void CustomerAdded(const TCustomer& ACustomer);
    // Asks about edits not saved: true when the caller may go on (saved, or dropped).
    bool SaveOrDropChanges();
    [[nodiscard]] int ChangedCount() const;

    std::vector<TCustomer> FCustomers; // as shown and edited
    std::vector<TCustomer> FSaved;     // as the data file holds them, in the same order
    bool FShowing = false;             // the program fills the fields: their events change nothing
};

// The module: registers the view ("거래처 대장") and withdraws it.
void fmCustomers_Initialize();
void fmCustomers_Finalize();

} // namespace customers
