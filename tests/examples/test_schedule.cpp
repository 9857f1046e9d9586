// The guide's schedule view: what its handlers do with the page control, the fields and the grid.
#include "fmSchedule.h"
#include "forms_testing.h"
#include "vcl/comctrls.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

using Strings = std::vector<std::string>;

// The form is created without an owner, so the unique_ptr alone deletes it. The tests work its
// controls directly and need no main window.
class ScheduleView : public ::testing::Test {
protected:
    void SetUp() override { View->Show(); }
    [[nodiscard]] Strings Row(int ARow) const { return View->grdSchedule->Rows(ARow)->Lines(); }
    // Fills the entry page without adding anything; the test still has to click btnAdd. AKind is
    // an index into the combo box, where 1 is "출장" and 2 is "휴가".
    void Enter(const std::string& ATitle, int AKind, TDateTime ADay, bool AImportant) {
        View->edtTitle->SetText(ATitle);
        View->cboKind->SetItemIndex(AKind);
        View->dtpDay->SetDate(ADay);
        View->chkImportant->SetChecked(AImportant);
    }
    std::unique_ptr<notes::TfrmSchedule> View = std::make_unique<notes::TfrmSchedule>(nullptr);
};

TEST_F(ScheduleView, AnEntryBecomesARowOfTheListUnderItsHeadings) {
    EXPECT_EQ(View->pgcSchedule->ActivePage(), View->tabEntry);
    EXPECT_EQ(Row(0), (Strings{"날짜", "구분", "제목", "중요"}));
    // With no entries the grid still has two rows, the headings and one blank row.
    EXPECT_EQ(View->grdSchedule->RowCount(), 2);

    vcl::testing::Click(View->btnAdd); // nothing to add without a title
    EXPECT_EQ(Row(1), (Strings{"", "", "", ""}));
    EXPECT_EQ(View->pgcSchedule->ActivePage(), View->tabEntry);

    Enter("분기 보고", 1, EncodeDate(2027, 3, 2), true);
    vcl::testing::Click(View->btnAdd);
    EXPECT_EQ(View->pgcSchedule->ActivePage(), View->tabList);
    EXPECT_EQ(Row(1), (Strings{"2027-03-02", "출장", "분기 보고", "예"}));
    // A successful add clears the title and the check mark, so the next entry starts afresh.
    EXPECT_EQ(View->edtTitle->Text(), "");
    EXPECT_FALSE(View->chkImportant->Checked());

    Enter("휴가 신청", 2, EncodeDate(2027, 3, 5), false);
    vcl::testing::Click(View->btnAdd);
    // The first entry filled the blank row and left the count at 2; the second needs a new row,
    // which makes 3.
    ASSERT_EQ(View->grdSchedule->RowCount(), 3);
    EXPECT_EQ(Row(1)[2], "분기 보고");
    EXPECT_EQ(Row(2), (Strings{"2027-03-05", "휴가", "휴가 신청", ""}));
}

TEST_F(ScheduleView, LeavingATitleThatWasNotAddedAsksFirst) {
    View->edtTitle->SetText("회의실 예약");
    std::string asked;
    // SelectNextPage does not return until the question is answered, so the answer is posted
    // beforehand and runs in the message box's own loop. That also keeps "asked" alive while the
    // posted function uses it.
    Application->Post([&asked] {
        asked = vcl::testing::MessageBoxText();
        vcl::testing::PressMessageBoxButton(mrNo);
    });
    View->pgcSchedule->SelectNextPage(true);
    EXPECT_EQ(asked, "입력한 일정을 추가하지 않았습니다. 목록으로 갈까요?");
    EXPECT_EQ(View->pgcSchedule->ActivePage(), View->tabEntry);

    Application->Post([] { vcl::testing::PressMessageBoxButton(mrYes); });
    View->pgcSchedule->SelectNextPage(true);
    EXPECT_EQ(View->pgcSchedule->ActivePage(), View->tabList);
    EXPECT_EQ(View->edtTitle->Text(), "회의실 예약"); // kept for coming back

    View->pgcSchedule->SelectNextPage(true); // from the list nothing is asked
    EXPECT_EQ(View->pgcSchedule->ActivePage(), View->tabEntry);
}

} // namespace
