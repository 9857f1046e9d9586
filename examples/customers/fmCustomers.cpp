/*
 * Shows and edits the customer register in a grid and on a detail page, working on two lists of
 * equal length and order. FCustomers holds the customers as edited, FSaved as last loaded or
 * stored, and a customer counts as changed where the two differ at the same index. Grid row i + 1
 * shows customer i, and the current row decides whom the detail page shows. An edit in either
 * place goes into FCustomers and is then mirrored to the other. Code that inserts or erases a
 * customer must do so in both lists at the same index.
 */
#include "fmCustomers.h"

#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "customerforms.h"
#include "dmCustomers.h"
#include "fmCustomers.form.h"
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/dialogs.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace customers {

using namespace vcl;

// The form description read by the constructor finds components and event handlers by these
// strings, so a renamed member needs the same name in both places.
VCL_PUBLISH(TfrmCustomers) {
    p.Field("PageControl1", &TfrmCustomers::PageControl1);
    p.Field("tsList", &TfrmCustomers::tsList);
    p.Field("grdCustomers", &TfrmCustomers::grdCustomers);
    p.Field("tsDetail", &TfrmCustomers::tsDetail);
    p.Field("edtCode", &TfrmCustomers::edtCode);
    p.Field("edtName", &TfrmCustomers::edtName);
    p.Field("edtRepresentative", &TfrmCustomers::edtRepresentative);
    p.Field("edtPhone", &TfrmCustomers::edtPhone);
    p.Field("edtEmail", &TfrmCustomers::edtEmail);
    p.Field("cboRegion", &TfrmCustomers::cboRegion);
    p.Field("dtpRegistered", &TfrmCustomers::dtpRegistered);
    p.Field("chkActive", &TfrmCustomers::chkActive);
    p.Field("memMemo", &TfrmCustomers::memMemo);
    p.Field("StatusBar1", &TfrmCustomers::StatusBar1);
    p.Field("pnlCount", &TfrmCustomers::pnlCount);
    p.Field("pnlChanges", &TfrmCustomers::pnlChanges);
    p.Field("pnlHint", &TfrmCustomers::pnlHint);
    p.Field("ActionList1", &TfrmCustomers::ActionList1);
    p.Field("actNew", &TfrmCustomers::actNew);
    p.Field("actSave", &TfrmCustomers::actSave);
    p.Field("actDelete", &TfrmCustomers::actDelete);
    p.Field("actRefresh", &TfrmCustomers::actRefresh);
    p.Field("MainMenu1", &TfrmCustomers::MainMenu1);
    p.Method<&TfrmCustomers::grdCustomersSelectCell>("grdCustomersSelectCell");
    p.Method<&TfrmCustomers::grdCustomersClick>("grdCustomersClick");
    p.Method<&TfrmCustomers::grdCustomersDrawCell>("grdCustomersDrawCell");
    p.Method<&TfrmCustomers::grdCustomersSetEditText>("grdCustomersSetEditText");
    p.Method<&TfrmCustomers::StatusBar1Hint>("StatusBar1Hint");
    p.Method<&TfrmCustomers::DetailChange>("DetailChange");
    p.Method<&TfrmCustomers::actNewExecute>("actNewExecute");
    p.Method<&TfrmCustomers::actSaveExecute>("actSaveExecute");
    p.Method<&TfrmCustomers::actDeleteExecute>("actDeleteExecute");
    p.Method<&TfrmCustomers::actRefreshExecute>("actRefreshExecute");
    p.Method<&TfrmCustomers::FormCloseQuery>("FormCloseQuery");
}

namespace {

struct TColumn {
    const char* Heading;
    int Width;
};
// Indexed by the col constants, so the order must match theirs. If colCount grows without an entry
// here, the new column gets a null heading and width 0.
constexpr std::array<TColumn, colCount> Columns{{
    {"코드", 90},
    {"상호", 360},
    {"지역", 80},
    {"등록일", 110},
    {"거래중", 70},
}};

// While the program fills the fields, their change events are not a person's edits.
class TShowingScope {
public:
    // Keeps the flag's earlier value, so that a scope opened inside another puts back true and the
    // outer one stays in force until it ends.
    explicit TShowingScope(bool& AFlag) : FFlag(AFlag), FWas(std::exchange(AFlag, true)) {}
    ~TShowingScope() { FFlag = FWas; }
    TShowingScope(const TShowingScope&) = delete;
    TShowingScope& operator=(const TShowingScope&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

// The data file orders codes ignoring the case of ASCII letters (the column's collation).
bool CodeBefore(const std::string& A, const std::string& B) {
    // Compared byte by byte, "B1" would come before "a1"; lowered, "a1" comes first, as it does in
    // a loaded list.
    return LowerCaseAscii(A) < LowerCaseAscii(B);
}

} // namespace

TfrmCustomers::TfrmCustomers(TComponent* AOwner) : TForm(AOwner) {
    // Has to come first: it creates the grid and the fields that the rest of the constructor uses.
    ReadComponent(this, fmCustomers_form);
    for (int c = 0; c < colCount; ++c) {
        grdCustomers->SetCells(c, 0, Columns[static_cast<std::size_t>(c)].Heading);
        grdCustomers->SetColWidths(c, Columns[static_cast<std::size_t>(c)].Width);
    }
    Reload(std::string());
    // Last: a constructor that fails leaves no listener behind.
    CustomerData().AddListener(this, [this](const TCustomer& ACustomer) { CustomerAdded(ACustomer); });
}

// The listener holds a pointer to this form and must not outlive it. The data module must still
// exist here, so forms have to go before dmCustomers_Finalize.
TfrmCustomers::~TfrmCustomers() {
    CustomerData().RemoveListener(this);
}

int TfrmCustomers::CurrentIndex() const {
    // Besides giving callers their "no customer" value, this keeps std::clamp from getting an
    // upper bound of -1 below its lower bound 0, which is undefined.
    if (FCustomers.empty())
        return -1;
    // Stays inside the list even while the grid's row lags behind it: with row 3 and 2 customers
    // left, clamp(2, 0, 1) gives 1.
    return std::clamp(grdCustomers->Row() - 1, 0, static_cast<int>(FCustomers.size()) - 1);
}

// Whole records are compared, so a value typed back to what it was no longer counts as a change.
int TfrmCustomers::ChangedCount() const {
    int changed = 0;
    for (std::size_t i = 0; i < FCustomers.size(); ++i)
        if (FCustomers[i] != FSaved[i])
            ++changed;
    return changed;
}

bool TfrmCustomers::Modified() const {
    return ChangedCount() > 0;
}

// Replaces both lists, and with them any unsaved edits. LoadAll finishes before either is
// assigned, so when it throws the form keeps what it had. The customer is found again by code
// because its position may have moved; a code not found selects the first row.
void TfrmCustomers::Reload(const std::string& ACode) {
    FSaved = CustomerData().Store().LoadAll();
    FCustomers = FSaved;
    ShowCustomers();
    const auto it = std::find_if(FCustomers.begin(), FCustomers.end(),
                                 [&](const TCustomer& C) { return SameText(C.Code, ACode); });
    SelectCustomer(it != FCustomers.end() ? static_cast<int>(it - FCustomers.begin()) : 0);
}

void TfrmCustomers::ShowCustomers() {
    const int count = static_cast<int>(FCustomers.size());
    // A grid keeps one row below its headings: an empty register shows it blank.
    grdCustomers->SetRowCount(std::max(count, 1) + 1);
    for (int i = 0; i < count; ++i)
        ShowRow(i);
    if (count == 0)
        for (int c = 0; c < colCount; ++c)
            grdCustomers->SetCells(c, 1, std::string());
    // The current cell may stay where it is while the register fills or empties.
    AllowEditing(grdCustomers->Col());
    ShowState();
}

void TfrmCustomers::ShowRow(int AIndex) {
    const TCustomer& c = FCustomers[static_cast<std::size_t>(AIndex)];
    const int row = AIndex + 1;
    grdCustomers->SetCells(colCode, row, c.Code);
    grdCustomers->SetCells(colName, row, c.Name);
    grdCustomers->SetCells(colRegion, row, c.Region);
    grdCustomers->SetCells(colRegistered, row, c.Registered);
    grdCustomers->SetCells(colActive, row, c.Active ? "예" : "아니요");
}

void TfrmCustomers::ShowDetail() {
    // CurrentIndex may already name the new customer while the fields still hold the old one's
    // values. Without this scope, the first field's change event would let DetailChange copy those
    // old values into the new customer.
    const TShowingScope showing(FShowing);
    const int index = CurrentIndex();
    const bool any = index >= 0;
    // edtCode is left out: DetailChange does not read it, so a stored code is not changed on this
    // page.
    for (TWinControl* field : std::initializer_list<TWinControl*>{
             edtName, edtRepresentative, edtPhone, edtEmail, cboRegion, dtpRegistered, chkActive, memMemo})
        field->SetEnabled(any);
    const TCustomer shown = any ? FCustomers[static_cast<std::size_t>(index)] : TCustomer{};
    edtCode->SetText(shown.Code);
    edtName->SetText(shown.Name);
    edtRepresentative->SetText(shown.Representative);
    edtPhone->SetText(shown.Phone);
    edtEmail->SetText(shown.Email);
    ShowRegion(cboRegion, shown.Region);
    // The blank customer's Registered is empty, which DateOfIso refuses with an exception. The
    // disabled picker keeps its last date instead.
    if (any)
        dtpRegistered->SetDate(DateOfIso(shown.Registered));
    // A default TCustomer is active, so without "any" an empty register would show a ticked box.
    chkActive->SetChecked(shown.Active && any);
    memMemo->SetText(shown.Memo);
}

// Works everything out from the two lists, so it has to run after each change to either of them.
void TfrmCustomers::ShowState() {
    pnlCount->SetText("거래처 " + std::to_string(FCustomers.size()) + "곳");
    const int changed = ChangedCount();
    pnlChanges->SetText(changed > 0 ? "저장하지 않은 변경 " + std::to_string(changed) + "건" : std::string());
    actSave->SetEnabled(changed > 0);
    actDelete->SetEnabled(!FCustomers.empty());
}

void TfrmCustomers::SelectCustomer(int AIndex) {
    if (!FCustomers.empty())
        grdCustomers->SetRow(std::clamp(AIndex, 0, static_cast<int>(FCustomers.size()) - 1) + 1);
    // The row may have been current already, which moves nothing and tells nothing.
    ShowDetail();
    ShowState();
}

// --- The grid ------------------------------------------------------------------------------------

void TfrmCustomers::grdCustomersSelectCell(TObject* /*Sender*/, int ACol, int ARow, bool& /*CanSelect*/) {
    // The move has not happened yet: Row() is still the row being left and ARow the one being
    // entered. That is why the new column is passed on rather than read from the grid.
    AllowEditing(ACol);
    // The current row is drawn highlighted whole (OnDrawCell): both rows are drawn again.
    if (ARow != grdCustomers->Row())
        for (int c = 0; c < colCount; ++c) {
            grdCustomers->InvalidateCell(c, grdCustomers->Row());
            grdCustomers->InvalidateCell(c, ARow);
        }
}

void TfrmCustomers::AllowEditing(int ACol) {
    // Only the name is edited in the grid: the other columns are edited on the detail page, and
    // the blank row of an empty register not at all.
    TGridOptions options = grdCustomers->Options();
    const bool editing = ACol == colName && !FCustomers.empty();
    if (editing != options.Contains(goEditing))
        grdCustomers->SetOptions(editing ? options << goEditing : options >> goEditing);
}

// The current row has moved by now, so CurrentIndex gives the customer just chosen.
void TfrmCustomers::grdCustomersClick(TObject* /*Sender*/) {
    ShowDetail();
    ShowState();
}

void TfrmCustomers::grdCustomersDrawCell(TObject* /*Sender*/, int ACol, int ARow, const TRect& ARect,
                                         TGridDrawState State) {
    // The grid highlights the current cell; the rest of its row is highlighted here, so that the
    // customer chosen shows while its name stays editable in place.
    if (State.Contains(gdFixed) || State.Contains(gdSelected) || ARow != grdCustomers->Row() ||
        FCustomers.empty())
        return;
    // TextRect fills the rectangle with the brush colour before writing, which covers the plain
    // cell the grid has already drawn.
    TCanvas* canvas = grdCustomers->Canvas();
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
    canvas->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, grdCustomers->Cells(ACol, ARow));
}

void TfrmCustomers::grdCustomersSetEditText(TObject* /*Sender*/, int ACol, int ARow,
                                            const std::string& Value) {
    // Row 0 is the headings, and row 1 of an empty register has no customer behind it.
    if (ACol != colName || ARow < 1 || ARow > static_cast<int>(FCustomers.size()))
        return;
    FCustomers[static_cast<std::size_t>(ARow - 1)].Name = Value;
    if (ARow - 1 == CurrentIndex()) {
        // Otherwise setting edtName would run DetailChange, which writes the grid row again while
        // its cell is being typed in.
        const TShowingScope showing(FShowing);
        edtName->SetText(Value);
    }
    ShowState();
}

void TfrmCustomers::StatusBar1Hint(TObject* /*Sender*/) {
    pnlHint->SetText(Application->Hint());
}

// --- The detail page -----------------------------------------------------------------------------

void TfrmCustomers::DetailChange(TObject* /*Sender*/) {
    // One handler serves all the fields: it copies every one of them, whichever changed. Id and
    // Code keep their values, so a save still finds the row.
    const int index = CurrentIndex();
    if (FShowing || index < 0)
        return;
    TCustomer& c = FCustomers[static_cast<std::size_t>(index)];
    c.Name = edtName->Text();
    c.Representative = edtRepresentative->Text();
    c.Phone = edtPhone->Text();
    c.Email = edtEmail->Text();
    c.Region = RegionOf(cboRegion);
    c.Registered = IsoDate(dtpRegistered->Date());
    c.Active = chkActive->Checked();
    c.Memo = memMemo->Text();
    ShowRow(index);
    ShowState();
}

// --- Commands ------------------------------------------------------------------------------------

void TfrmCustomers::actNewExecute(TObject* Sender) {
    // The registered dialog, as its command in the main window opens it: the shell places it.
    for (int i = 0; i < appshell::AppAdmin->ViewInfos().Count(); ++i) {
        appshell::TViewInfo* info = appshell::AppAdmin->ViewInfos()[i];
        // Found by class name, so this form needs nothing of the dialog's code; if no such view is
        // registered, the command does nothing. The new customer arrives through CustomerAdded,
        // not from this call.
        if (info->FormClassName == "TfrmNewCustomer") {
            appshell::AppAdmin->GetViewManager()->OpenView(info, Application->MainForm(), Sender);
            return;
        }
    }
}

void TfrmCustomers::actSaveExecute(TObject* /*Sender*/) {
    SaveChanges();
}

// True means that nothing is left unsaved; false tells a refresh or a close to stop. The store
// writes all the changed customers or none, so after a refusal FSaved is still right and the same
// customers still count as changed.
bool TfrmCustomers::SaveChanges() {
    std::vector<TCustomer> changed;
    for (std::size_t i = 0; i < FCustomers.size(); ++i)
        if (FCustomers[i] != FSaved[i])
            changed.push_back(FCustomers[i]);
    if (changed.empty())
        return true;
    try {
        CustomerData().Store().Save(changed);
    } catch (const ECustomerError& e) {
        MessageDlg(e.what(), mtWarning, {mbOK});
        // To the first customer at fault, at its field.
        for (std::size_t i = 0; i < FCustomers.size(); ++i) {
            // A refusal for another reason, such as a customer no longer in the file, may find no
            // invalid field here; the selection then stays where it is.
            const auto invalid = Validate(FCustomers[i]);
            if (!invalid || FCustomers[i] == FSaved[i])
                continue;
            SelectCustomer(static_cast<int>(i));
            // The page comes forward before the focus is set, since a control on a hidden page
            // cannot take it.
            PageControl1->SetActivePage(tsDetail);
            TWinControl* field = edtName;
            if (invalid->Field == TCustomerField::Email)
                field = edtEmail;
            else if (invalid->Field == TCustomerField::Registered)
                field = dtpRegistered;
            if (field->CanFocus())
                field->SetFocus();
            break;
        }
        return false;
    }
    // Only after the store has accepted everything; from here on no customer differs.
    FSaved = FCustomers;
    ShowState();
    return true;
}

void TfrmCustomers::actDeleteExecute(TObject* /*Sender*/) {
    const int index = CurrentIndex();
    if (index < 0)
        return;
    const TCustomer doomed = FCustomers[static_cast<std::size_t>(index)];
    if (MessageDlg("거래처 " + doomed.Name + "(" + doomed.Code +
                       ")을(를) 삭제할까요? 삭제하면 되돌릴 수 없습니다.",
                   mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    // The file goes first: if this throws, both lists still hold the customer. The deletion does
    // not wait for a save, and unsaved edits to other customers stay.
    CustomerData().Store().Remove(doomed.Id);
    FCustomers.erase(FCustomers.begin() + index);
    FSaved.erase(FSaved.begin() + index);
    ShowCustomers();
    // The index now names the customer that followed. After deleting the last of three, index 2 is
    // clamped to 1, the new last one.
    SelectCustomer(index);
}

void TfrmCustomers::actRefreshExecute(TObject* /*Sender*/) {
    if (!SaveOrDropChanges())
        return;
    const int index = CurrentIndex();
    // The conditional yields a copy of the code. Reload needs that, as it overwrites FCustomers
    // before it searches for the code.
    Reload(index >= 0 ? FCustomers[static_cast<std::size_t>(index)].Code : std::string());
}

// True means the caller may go on. Answering no does not undo the edits here: they are lost when
// the caller reloads the list or closes the form.
bool TfrmCustomers::SaveOrDropChanges() {
    const int changed = ChangedCount();
    if (changed == 0)
        return true;
    switch (MessageDlg("거래처 대장에 저장하지 않은 변경이 " + std::to_string(changed) +
                           "건 있습니다. 저장할까요?",
                       mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes:
        return SaveChanges();
    case mrNo:
        return true;
    // Cancel, or any other result, leaves the edits and the form as they are.
    default:
        return false;
    }
}

void TfrmCustomers::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    // A save that is refused keeps the form open too, with the edits still in it.
    CanClose = SaveOrDropChanges();
}

void TfrmCustomers::CustomerAdded(const TCustomer& ACustomer) {
    // In the file's order; the edits not saved stay as they are.
    const auto at = std::find_if(FCustomers.begin(), FCustomers.end(),
                                 [&](const TCustomer& C) { return CodeBefore(ACustomer.Code, C.Code); });
    // Taken before the insertion, which invalidates the iterator. With codes "A1" and "C1", a new
    // "b1" gets index 1; a code after all the others goes to the end.
    const auto index = at - FCustomers.begin();
    FCustomers.insert(at, ACustomer);
    // The customer is in the file already, so it enters both lists alike and does not count as a
    // change.
    FSaved.insert(FSaved.begin() + index, ACustomer);
    ShowCustomers();
    SelectCustomer(static_cast<int>(index));
}

// --- The module ----------------------------------------------------------------------------------

void fmCustomers_Initialize() {
    // Under "작업폼메뉴", with the calculator picture.
    appshell::AppAdmin->RegisterView(classid<TfrmCustomers>(), "거래처 대장", 1, appshell::vkNormal, 3);
}

// Takes back the registration by the same class id that fmCustomers_Initialize gave.
void fmCustomers_Finalize() {
    appshell::AppAdmin->UnregisterView(classid<TfrmCustomers>());
}

} // namespace customers
