// Common controls, part of comctrls: progress bars and track bars.
#pragma once

#include "vcl/controls.h"

#include <cstdint>

namespace vcl {

enum TProgressBarOrientation : std::uint8_t { pbHorizontal, pbVertical };
VCL_ENUM(TProgressBarOrientation, "pbHorizontal", "pbVertical")

// Shows how far a task has come: Position between Min and Max, without a text.
class TProgressBar : public TWinControl {
    VCL_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);

    [[nodiscard]] int Min() const { return FMin; }
    void SetMin(int AMin);
    [[nodiscard]] int Max() const { return FMax; }
    void SetMax(int AMax);
    // Kept between Min and Max.
    [[nodiscard]] int Position() const { return FPosition; }
    void SetPosition(int APosition);
    [[nodiscard]] int Step() const { return FStep; }
    void SetStep(int AStep) { FStep = AStep; }
    // Moves Position by Step; past Max it starts again from Min, by what it went past.
    void StepIt();
    // Moves Position by ADelta, within Min and Max.
    void StepBy(int ADelta);
    // Drawn as one bar rather than in blocks, where the style draws blocks at all.
    [[nodiscard]] bool Smooth() const { return FSmooth; }
    void SetSmooth(bool ASmooth) { FSmooth = ASmooth; }
    [[nodiscard]] TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation AOrientation);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}

private:
    void Push();

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    bool FSmooth = false;
    TProgressBarOrientation FOrientation = pbHorizontal;
};

enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };
VCL_ENUM(TTrackBarOrientation, "trHorizontal", "trVertical")
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };
VCL_ENUM(TTickMark, "tmBottomRight", "tmTopLeft", "tmBoth")
enum TTickStyle : std::uint8_t { tsNone, tsAuto, tsManual };
VCL_ENUM(TTickStyle, "tsNone", "tsAuto", "tsManual")

// A thumb that the user slides over a scale from Min to Max. A vertical one has Min at the top;
// Right and Down move the thumb towards Max by LineSize, Page Down by PageSize.
class TTrackBar : public TWinControl {
    VCL_CLASS(TTrackBar, TWinControl)
public:
    explicit TTrackBar(TComponent* AOwner);

    [[nodiscard]] int Min() const { return FMin; }
    void SetMin(int AMin);
    [[nodiscard]] int Max() const { return FMax; }
    void SetMax(int AMax);
    // Kept between Min and Max. A change, by the user or by the program, runs OnChange.
    [[nodiscard]] int Position() const { return FPosition; }
    void SetPosition(int APosition);
    // A tick every Frequency positions (tsAuto).
    [[nodiscard]] int Frequency() const { return FFrequency; }
    void SetFrequency(int AFrequency);
    [[nodiscard]] int LineSize() const { return FLineSize; }
    void SetLineSize(int ALineSize);
    [[nodiscard]] int PageSize() const { return FPageSize; }
    void SetPageSize(int APageSize);
    [[nodiscard]] TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation AOrientation);
    [[nodiscard]] TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark ATickMarks);
    // tsManual shows no ticks of its own here: only the ends, as tsNone.
    [[nodiscard]] TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle ATickStyle);

    TNotifyEvent OnChange;

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override {}
    virtual void Changed();

private:
    void Push();
    void PositionFromPeer(int APosition);
    void Clamp();

    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FFrequency = 1;
    int FLineSize = 1;
    int FPageSize = 2;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsAuto;
};

} // namespace vcl
