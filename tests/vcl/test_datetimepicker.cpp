// The date and time picker: its look from a description, its calendar in Korean, its events and
// its limits.
#include "test_forms_support.h"
#include "test_views_support.h"
#include "vcl/comctrls.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::Found;
using vcltest::ReadForm;
namespace vt = vcl::testing;

namespace {

// Builds forms from short descriptions, shows them, and then looks at the Qt field behind the
// picker or drives it with keys. EditOf is the way from the control to that field, so a form must
// be shown before its look or its focus is tested. Keys stand for the user and the picker's
// setters for the program, which is how the tests tell apart the changes that raise OnChange from
// those that do not. The last test lets the handler delete the form in the middle of a key press.
QDateTimeEdit* EditOf(const TDateTimePicker* APicker) {
    return vcltest::PeerOf<QDateTimeEdit>(APicker);
}

struct TPickerCase {
    const char* Properties;
    const char* Text; // what the field shows
    // Runs after the text has been compared, for what the text cannot show: limits, the drop-down
    // calendar, the check box. Rows with nothing more to ask pass the empty function none.
    std::function<void(const QDateTimeEdit& AEdit)> Check;
};

TEST(DateTimePicker, PropertiesFromADescriptionShowOnTheField) {
    const auto none = [](const QDateTimeEdit&) {};
    const TPickerCase cases[] = {
        {"Date = \"2027-01-02\"", "2027-01-02", [](const auto& E) { EXPECT_TRUE(E.calendarPopup()); }},
        {"Date = \"2027-01-02\" DateFormat = dfLong", "2027년 1월 2일 토요일", none},
        {"Kind = dtkTime Time = \"15:04:05\"", "오후 3:04:05",
         [](const auto& E) { EXPECT_FALSE(E.calendarPopup()); }},
        {"Kind = dtkTime Time = \"09:30:00\"", "오전 9:30:00", none},
        {R"(Date = "2027-01-02" MinDate = "2026-12-01" MaxDate = "2027-12-31")", "2027-01-02",
         [](const auto& E) {
             EXPECT_EQ(E.minimumDate(), QDate(2026, 12, 1));
             EXPECT_EQ(E.maximumDate(), QDate(2027, 12, 31));
         }},
        {"Date = \"2027-01-02\" ShowCheckbox = True Checked = False", "2027-01-02",
         [](const auto& E) {
             const auto* box = E.template findChild<QCheckBox*>();
             // A fatal assertion leaves this lambda alone, not the test, and that is enough to
             // keep the lines below from using a null box.
             ASSERT_NE(box, nullptr);
             EXPECT_TRUE(box->isVisible());
             EXPECT_FALSE(box->isChecked());
             // The date starts after the box.
             EXPECT_GE(E.template findChild<QLineEdit*>()->textMargins().left(), box->width());
         }},
    };
    for (const TPickerCase& c : cases) {
        SCOPED_TRACE(c.Properties);
        // The properties are pasted into a one-line object, so a row may hold several of them
        // separated by spaces.
        const auto form = ReadForm(std::string("    Picker1: TDateTimePicker { ") + c.Properties + " }\n");
        form->Show();
        const QDateTimeEdit* edit = EditOf(Found<TDateTimePicker>(form.get(), "Picker1"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), c.Text);
        c.Check(*edit);
    }
}

// The calendar that drops down names the months and the days of the week in Korean, whatever the
// program's locale.
TEST(DateTimePicker, TheCalendarSpeaksKorean) {
    const auto form = ReadForm("    Picker1: TDateTimePicker { Date = \"2027-01-02\" }\n");
    form->Show();
    QCalendarWidget* calendar = EditOf(Found<TDateTimePicker>(form.get(), "Picker1"))->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 2));
    const auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QStringList header;
    // Row 0 of the calendar's table holds the weekday names, so the header is read as ordinary
    // cells. The search is for two names and not for a fixed order, which leaves the first day of
    // the week open.
    for (int c = 0; c < days->model()->columnCount(); ++c)
        header << days->model()->index(0, c).data().toString();
    EXPECT_TRUE(header.contains(QStringLiteral("토"))) << header.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("일")));
    EXPECT_EQ(calendar->locale().monthName(1), QStringLiteral("1월"));
}

// The user's changes run OnChange, once each; the program's do not. A date outside the limits is
// refused.
TEST(DateTimePicker, TheUsersChangesRunOnChangeAndTheLimitsHold) {
    // Notes the date and the time as the picker reports them inside the event, which shows that
    // the new value is already in place when OnChange runs. It is declared before the form and so
    // destroyed after it: the bound handler outlives the picker.
    struct TChanges : TObject {
        TDateTimePicker* Picker = nullptr;
        std::vector<std::string> Seen;
        void Changed(TObject* /*Sender*/) { Seen.push_back(Picker->DateText() + " " + Picker->TimeText()); }
    } changes;
    const auto form = ReadForm("    Picker1: TDateTimePicker { Date = \"2027-01-02\" Time = \"10:00:00\" "
                               "MaxDate = \"2027-01-03\" ShowCheckbox = True }\n");
    auto* picker = Found<TDateTimePicker>(form.get(), "Picker1");
    changes.Picker = picker;
    picker->OnChange = TNotifyEvent::Bind<&TChanges::Changed>(&changes);
    form->Show();
    Application->ProcessMessages();
    picker->SetFocus();
    // The arrow keys change the part that is current, so the day has to be chosen before the first
    // key.
    EditOf(picker)->setCurrentSection(QDateTimeEdit::DaySection);
    vt::PressKey(VK_UP); // the day: the 3rd
    vt::PressKey(VK_UP); // beyond the limit: stays
    // Set by the program, so it adds nothing to Seen; it also moves the date away from the limit,
    // which lets the next entry be told from the first.
    picker->SetDate(EncodeDate(2027, 1, 1));
    EXPECT_EQ(EditOf(picker)->text(), QStringLiteral("2027-01-01"));
    EditOf(picker)->findChild<QCheckBox*>()->click();
    EXPECT_FALSE(picker->Checked());
    // Two entries for five actions: the first key (2nd to 3rd) and the click on the box, which
    // reports the date as the program had left it. The key at the limit and SetDate left no trace.
    EXPECT_EQ(changes.Seen, (std::vector<std::string>{"2027-01-03 10:00:00", "2027-01-01 10:00:00"}));

    EXPECT_THROW(picker->SetDate(EncodeDate(2027, 1, 4)), EDateTimeError);
    picker->SetMinDate(EncodeDate(2026, 6, 1));
    try {
        // One day below the new minimum, the nearest date that must be refused.
        picker->SetDateTime(EncodeDate(2026, 5, 31));
        ADD_FAILURE() << "a date before MinDate was taken";
    } catch (const EDateTimeError& e) {
        EXPECT_EQ(e.Message(), "Date is less than minimum of 2026-06-01");
    }
    // Neither refused call has moved the date.
    EXPECT_EQ(picker->Date(), EncodeDate(2027, 1, 1));
}

// Tab leaves the field from any of its parts, as it leaves every other field (the arrow keys move
// between the parts), and Shift+Tab goes back the same way.
TEST(DateTimePicker, TabLeavesTheFieldFromAnyPart) {
    const auto form = ReadForm("    Edit1: TEdit { TabOrder = 0 }\n"
                               "    Picker1: TDateTimePicker { Date = \"2027-01-02\" TabOrder = 1 }\n"
                               "    Edit2: TEdit { Top = 40 TabOrder = 2 }\n");
    auto* picker = Found<TDateTimePicker>(form.get(), "Picker1");
    form->Show();
    Application->ProcessMessages();
    for (const auto section : {QDateTimeEdit::YearSection, QDateTimeEdit::DaySection}) {
        SCOPED_TRACE(section);
        picker->SetFocus();
        EditOf(picker)->setCurrentSection(section);
        vt::PressKey(VK_TAB);
        EXPECT_EQ(vt::FocusedControl(), Found<TEdit>(form.get(), "Edit2"));
        // Focus returns to the picker by the backward key, and the next step then starts from the
        // month, so leaving backwards is tried from a middle part too.
        vt::PressKey(scShift | VK_TAB);
        EXPECT_EQ(vt::FocusedControl(), picker);
        EditOf(picker)->setCurrentSection(QDateTimeEdit::MonthSection);
        vt::PressKey(scShift | VK_TAB);
        EXPECT_EQ(vt::FocusedControl(), Found<TEdit>(form.get(), "Edit1"));
    }
}

} // namespace

namespace {

// OnChange of a date changed by a key destroys the picker's form while Qt is inside the field.
TEST(DateTimePicker, OnChangeMayDestroyTheForm) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        void Changed(TObject* /*Sender*/) {
            delete Form;
            Form = nullptr;
        }
    } destroyer;
    // Released from its smart pointer because the handler deletes the form; an owner here would
    // delete it a second time.
    auto* form = ReadForm("    Picker1: TDateTimePicker { Date = \"2027-01-02\" }\n").release();
    // Turns null when the form is destroyed, so the test can ask about the form without touching
    // freed memory.
    const TComponentRef<TForm> alive(form);
    form->Show();
    Application->ProcessMessages();
    auto* picker = Found<TDateTimePicker>(form, "Picker1");
    picker->SetFocus();
    destroyer.Form = form;
    picker->OnChange = TNotifyEvent::Bind<&TDestroyer::Changed>(&destroyer);
    vt::PressKey(VK_UP);
    EXPECT_EQ(alive.Get(), nullptr);
    // Lets work that was still queued for the field run now, inside the test, when the field is
    // gone.
    Application->ProcessMessages();
    // Deletes the form when the handler did not, and does nothing on the null that is expected.
    delete alive.Get();
}

} // namespace
