// Common controls, part of comctrls: the date and time picker.
#pragma once

#include "vcl/controls.h"

#include <cstdint>
#include <string>

namespace vcl {

enum TDateTimeKind : std::uint8_t { dtkDate, dtkTime };
VCL_ENUM(TDateTimeKind, "dtkDate", "dtkTime")
enum TDTDateFormat : std::uint8_t { dfShort, dfLong };
VCL_ENUM(TDTDateFormat, "dfShort", "dfLong")

VCL_EXCEPTION(EDateTimeError, Exception)

// A field for a date (with a calendar that drops down) or a time of day, edited part by part with
// the keyboard. Dates show in the system's Korean forms: dfShort "2027-01-02", dfLong "2027년 1월
// 2일 토요일"; times as "오후 3:04:05".
//
// A description writes the moments as texts, since it has no fractions: Date = "2027-01-02",
// Time = "15:04:05", MinDate and MaxDate likewise ("" for no limit).
class TDateTimePicker : public TWinControl {
    VCL_CLASS(TDateTimePicker, TWinControl)
public:
    // Starts at the moment it is made.
    explicit TDateTimePicker(TComponent* AOwner);

    [[nodiscard]] TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind AKind);
    [[nodiscard]] TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat AFormat);

    // The moment shown; Date is its date part (whole days), Time its time of day. Setting one keeps
    // the other. EDateTimeError for a date outside MinDate and MaxDate.
    [[nodiscard]] TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime ADateTime);
    [[nodiscard]] TDateTime Date() const;
    void SetDate(TDateTime ADate);
    [[nodiscard]] TDateTime Time() const;
    void SetTime(TDateTime ATime);
    // The earliest and latest dates that can be chosen; 0 for no limit.
    [[nodiscard]] TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime ADate);
    [[nodiscard]] TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime ADate);
    // A check box before the date says whether a date is given at all (Checked).
    [[nodiscard]] bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool AShowCheckbox);
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool AChecked);

    // The published texts of the moments ("" for a limit of 0).
    [[nodiscard]] std::string DateText() const;
    void SetDateText(const std::string& AText);
    [[nodiscard]] std::string TimeText() const;
    void SetTimeText(const std::string& AText);
    [[nodiscard]] std::string MinDateText() const;
    void SetMinDateText(const std::string& AText);
    [[nodiscard]] std::string MaxDateText() const;
    void SetMaxDateText(const std::string& AText);

    // The user changed the moment or the check box; the program's changes run nothing.
    TNotifyEvent OnChange;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    virtual void Change();

private:
    void Push();
    void CheckRange(TDateTime ADateTime) const;
    void DateTimeFromPeer(TDateTime ADateTime);
    void CheckedFromPeer(bool AChecked);

    TDateTimeKind FKind = dtkDate;
    TDTDateFormat FDateFormat = dfShort;
    TDateTime FDateTime = 0;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    bool FShowCheckbox = false;
    bool FChecked = true;
};

} // namespace vcl
