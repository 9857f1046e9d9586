/*
 * Edits a date or a time of day in a Qt date-time field, with an optional check box inside it.
 * FDateTime holds both halves, and Kind decides which one the field shows and changes. Setters
 * store their value and call Push, which writes the whole state to the widget with its signals
 * blocked, so changes by the program do not run OnChange. Edits by the user come back through
 * DateTimeFromPeer and CheckedFromPeer, which store them and call Change. Only SetDateTime and the
 * setters built on it check the date limits.
 */
#include "vcl/comctrls_datetime.h"

#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>

#include <cmath>

namespace vcl {

VCL_PUBLISH(EDateTimeError) {}

// Dates and times are published as text. Date and Time each replace only their own half of the
// value, so either can be set first.
VCL_PUBLISH(TDateTimePicker) {
    p.Property("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind);
    p.Property("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat);
    p.Property("Date", &TDateTimePicker::DateText, &TDateTimePicker::SetDateText);
    p.Property("Time", &TDateTimePicker::TimeText, &TDateTimePicker::SetTimeText);
    p.Property("MinDate", &TDateTimePicker::MinDateText, &TDateTimePicker::SetMinDateText);
    p.Property("MaxDate", &TDateTimePicker::MaxDateText, &TDateTimePicker::SetMaxDateText);
    p.Property("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox);
    p.Property("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked);
    p.Event("OnChange", &TDateTimePicker::OnChange);
}

namespace detail {
namespace {

// A fixed locale, so the names of days and the morning and afternoon marks do not follow the
// system's settings.
QLocale Korean() {
    return {QLocale::Korean, QLocale::SouthKorea};
}

QDateTime ToQDateTime(TDateTime AValue) {
    int y = 0;
    int m = 0;
    int d = 0;
    int h = 0;
    int n = 0;
    int s = 0;
    int ms = 0;
    DecodeDate(AValue, y, m, d);
    DecodeTime(AValue, h, n, s, ms);
    return {QDate(y, m, d), QTime(h, n, s, ms)};
}

// Date and time add up to one value, as a TDateTime counts days and holds the time of day as the
// fraction: noon adds 0.5.
TDateTime FromQDateTime(const QDateTime& AValue) {
    const QDate date = AValue.date();
    const QTime time = AValue.time();
    return EncodeDate(date.year(), date.month(), date.day()) +
           EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

// The picker's widget: a date-time field in Korean, with the check box of ShowCheckbox inside its
// left edge. It holds what it shows; the control pushes it.
class TPickerWidget final : public QDateTimeEdit {
public:
    explicit TPickerWidget(QWidget* AParent) : QDateTimeEdit(AParent), Box(new QCheckBox(this)) {
        setLocale(Korean());
        Box->hide();
        // The field remains a single stop for Tab; the box is reached with the mouse.
        Box->setFocusPolicy(Qt::NoFocus);
        // The box has no caption, so assistive technology needs a name to read.
        Box->setAccessibleName(QStringLiteral("날짜 사용"));
    }

    // Sets the box, the text colour and the text margin together. The box emits toggled only if
    // its state really changes: Push blocks that signal, and CheckedFromPeer passes the state the
    // box already has, so neither comes back as another edit.
    void ShowBox(bool AShow, bool AChecked) {
        Box->setVisible(AShow);
        Box->setChecked(AChecked);
        // An unchecked date is shown, greyed, as the one a check would give.
        QPalette palette = lineEdit()->palette();
        // Both colours come from the picker's own palette, not from the line edit's, which may
        // still hold the grey of an earlier call. Without a box the text is never greyed, whatever
        // AChecked says.
        palette.setColor(QPalette::Text, AShow && !AChecked
                                             ? this->palette().color(QPalette::Disabled, QPalette::Text)
                                             : this->palette().color(QPalette::Active, QPalette::Text));
        lineEdit()->setPalette(palette);
        PlaceBox();
    }

    QCheckBox* Box;

protected:
    void resizeEvent(QResizeEvent* AEvent) override {
        QDateTimeEdit::resizeEvent(AEvent);
        PlaceBox();
    }
    // Tab and Shift+Tab leave the field from any of its parts, as they leave every other field;
    // the arrow keys move between the parts. QDateTimeEdit's own would take Tab to its next part.
    bool focusNextPrevChild(bool ANext) override {
        return QWidget::focusNextPrevChild(ANext); // NOLINT(bugprone-parent-virtual-call): past it on purpose
    }

private:
    void PlaceBox() {
        const QSize size = Box->sizeHint();
        // Centres the box vertically: one of 13 by 13 in a field 21 high goes to y = 4, and the
        // text margin becomes 15.
        Box->setGeometry(3, (height() - size.height()) / 2, size.width(), size.height());
        // isHidden tells whether the box itself was hidden. isVisible would also be false while
        // the picker's window is not yet shown, and the text would then run under the box.
        lineEdit()->setTextMargins(Box->isHidden() ? 0 : size.width() + 2, 0, 0, 0);
    }
};

} // namespace
} // namespace detail

using detail::TControlAccess;

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner), FDateTime(vcl::Now()) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 186, 21);
}

void TDateTimePicker::CreatePeer(detail::TPeerParams& AParams) {
    auto* edit = new detail::TPickerWidget(AParams.ParentWidget);
    AParams.Widget = edit;
    // Qt also emits this when the program sets the value, which is why Push blocks signals. The
    // control is looked up at each signal, and one that finds no TDateTimePicker is dropped.
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [edit](const QDateTime& AValue) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TDateTimePicker>(detail::ControlOfWidget(edit)))
                self->DateTimeFromPeer(detail::FromQDateTime(AValue));
        });
    });
    QObject::connect(edit->Box, &QCheckBox::toggled, edit, [edit](bool AChecked) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TDateTimePicker>(detail::ControlOfWidget(edit)))
                self->CheckedFromPeer(AChecked);
        });
    });
}

void TDateTimePicker::InitPeer() {
    Push();
}

void TDateTimePicker::Push() {
    auto* edit = static_cast<detail::TPickerWidget*>(TControlAccess::Peer(this));
    if (edit == nullptr)
        return;
    // The field and its box are separate senders, so each needs its own blocker.
    const QSignalBlocker block(edit);
    const QSignalBlocker blockBox(edit->Box);
    const bool date = FKind == dtkDate;
    // The popup and a format with date parts must both be set before calendarWidget is called
    // below; Qt returns null otherwise.
    edit->setCalendarPopup(date);
    if (date) {
        edit->setDisplayFormat(FDateFormat == dfLong ? QStringLiteral("yyyy년 M월 d일 dddd")
                                                     : QStringLiteral("yyyy-MM-dd"));
        // The calendar names its months and days as the field does.
        edit->calendarWidget()->setLocale(edit->locale());
    } else {
        // With AP in the format, h counts to 12: 15:04:05 shows as 3:04:05 with the afternoon
        // mark.
        edit->setDisplayFormat(QStringLiteral("AP h:mm:ss"));
    }
    // Zero means no limit. The limits go in before the value, because the field forces a value
    // into the range it has at that moment; a new date could otherwise be cut to an old limit.
    if (FMinDate != 0)
        edit->setMinimumDate(detail::ToQDateTime(FMinDate).date());
    else
        edit->clearMinimumDate();
    if (FMaxDate != 0)
        edit->setMaximumDate(detail::ToQDateTime(FMaxDate).date());
    else
        edit->clearMaximumDate();
    edit->setDateTime(detail::ToQDateTime(FDateTime));
    edit->ShowBox(FShowCheckbox, FChecked);
}

// Compares whole days, so any time on the last allowed day passes. Nothing is checked while
// loading, when a date may arrive before its limits.
void TDateTimePicker::CheckRange(TDateTime ADateTime) const {
    if (IsLoading())
        return;
    const TDateTime day = DateOf(ADateTime);
    if (FMinDate != 0 && day < DateOf(FMinDate))
        throw EDateTimeError(Format("Date is less than minimum of %s", DateToStr(FMinDate)));
    if (FMaxDate != 0 && day > DateOf(FMaxDate))
        throw EDateTimeError(Format("Date exceeds maximum of %s", DateToStr(FMaxDate)));
}

void TDateTimePicker::SetDateTime(TDateTime ADateTime) {
    // Throws before anything is stored, so a refused date leaves both FDateTime and the field as
    // they were.
    CheckRange(ADateTime);
    FDateTime = ADateTime;
    Push();
}

TDateTime TDateTimePicker::Date() const {
    return DateOf(FDateTime);
}

void TDateTimePicker::SetDate(TDateTime ADate) {
    SetDateTime(DateOf(ADate) + TimeOf(FDateTime));
}

TDateTime TDateTimePicker::Time() const {
    return TimeOf(FDateTime);
}

// Takes only the time of day from ATime and keeps the day. The kept day still goes through
// CheckRange.
void TDateTimePicker::SetTime(TDateTime ATime) {
    SetDateTime(DateOf(FDateTime) + TimeOf(ATime));
}

void TDateTimePicker::SetMinDate(TDateTime ADate) {
    // The time of day is dropped, and 0 is kept as the mark for no limit.
    FMinDate = ADate == 0 ? 0 : DateOf(ADate);
    Push();
}

void TDateTimePicker::SetMaxDate(TDateTime ADate) {
    FMaxDate = ADate == 0 ? 0 : DateOf(ADate);
    Push();
}

void TDateTimePicker::SetKind(TDateTimeKind AKind) {
    FKind = AKind;
    Push();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat AFormat) {
    FDateFormat = AFormat;
    Push();
}

void TDateTimePicker::SetShowCheckbox(bool AShowCheckbox) {
    FShowCheckbox = AShowCheckbox;
    Push();
}

void TDateTimePicker::SetChecked(bool AChecked) {
    FChecked = AChecked;
    Push();
}

std::string TDateTimePicker::DateText() const {
    return DateToStr(FDateTime);
}

void TDateTimePicker::SetDateText(const std::string& AText) {
    SetDate(StrToDate(AText));
}

// Always 24-hour with two digits each, whatever the field shows: five past nine in the morning is
// 09:05:00. Milliseconds are left out.
std::string TDateTimePicker::TimeText() const {
    int h = 0;
    int m = 0;
    int s = 0;
    int ms = 0;
    DecodeTime(FDateTime, h, m, s, ms);
    return Format("%s:%s:%s", h < 10 ? "0" + std::to_string(h) : std::to_string(h),
                  m < 10 ? "0" + std::to_string(m) : std::to_string(m),
                  s < 10 ? "0" + std::to_string(s) : std::to_string(s));
}

void TDateTimePicker::SetTimeText(const std::string& AText) {
    SetTime(StrToTime(AText));
}

// No limit is written as empty text, which SetMinDateText turns back into 0. The Max pair does the
// same.
std::string TDateTimePicker::MinDateText() const {
    return FMinDate == 0 ? std::string() : DateToStr(FMinDate);
}

void TDateTimePicker::SetMinDateText(const std::string& AText) {
    SetMinDate(AText.empty() ? 0 : StrToDate(AText));
}

std::string TDateTimePicker::MaxDateText() const {
    return FMaxDate == 0 ? std::string() : DateToStr(FMaxDate);
}

void TDateTimePicker::SetMaxDateText(const std::string& AText) {
    SetMaxDate(AText.empty() ? 0 : StrToDate(AText));
}

// Takes only the half the field edits. If FDateTime is the 5th at 14:30 and the user picks the
// 9th, the result is the 9th at 14:30. The widget already shows the edit, so there is no Push.
void TDateTimePicker::DateTimeFromPeer(TDateTime ADateTime) {
    // A date field leaves the time of day as it was, and a time field the date.
    const TDateTime next =
        FKind == dtkDate ? DateOf(ADateTime) + TimeOf(FDateTime) : DateOf(FDateTime) + TimeOf(ADateTime);
    if (next == FDateTime)
        return;
    FDateTime = next;
    Change();
}

void TDateTimePicker::CheckedFromPeer(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    // Only the greying of the text has to follow the box, so this skips the full Push.
    if (auto* edit = static_cast<detail::TPickerWidget*>(TControlAccess::Peer(this)))
        edit->ShowBox(FShowCheckbox, FChecked);
    Change();
}

// Reached only from the two FromPeer methods, after the new state is stored, so a handler reads
// the new values.
void TDateTimePicker::Change() {
    if (!IsLoading())
        OnChange(this);
}

} // namespace vcl
