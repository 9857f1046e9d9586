// Private: fields that put the input method in Hangul or Latin mode as they get the focus, and
// fields that keep it away.
#pragma once

#include "vcl/controls.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace vcl::detail {

// The mode a field's input method is put in when the field gets the focus.
enum class TImeTarget : std::uint8_t { None, Hangul, Latin };

// imHanguel, imSHanguel and imOpen ask for Hangul; imAlpha, imSAlpha and imClose for Latin; the
// others for nothing.
TImeTarget ImeTargetOf(TImeMode AMode);

// AWidget, a control's peer, follows AMode from now on, and so do the widgets inside it that are no
// control's peer (a combo box's line, a grid's cell editor):
// - imDisable: no input method composes in it (Qt asks whether it takes one, and hears no);
// - a mode with a target: the input method is switched when the focus comes into the control from
//   outside it, or its window becomes active again with the focus in it. A field that takes no
//   input method (a password, a read-only field) switches nothing. Leaving the field restores
//   nothing: the next field decides, and an imDontCare field keeps what the user had.
// imDontCare undoes all this. Until some widget asks for another mode nothing is set up and no
// bus is touched.
void SetImeMode(QWidget* AWidget, TImeMode AMode);

// The mode AWidget follows: that of the nearest control peer at or above it, imDontCare when none
// asked for one.
TImeMode ImeModeOf(const QWidget* AWidget);

// Where the switches go: the input method that serves the program.
class TImeBackend {
public:
    TImeBackend() = default;
    TImeBackend(const TImeBackend&) = delete;
    TImeBackend& operator=(const TImeBackend&) = delete;
    virtual ~TImeBackend() = default;

    // Puts the input method of the focused field in ATarget's mode (never None). Never blocks;
    // where no input method runs it does nothing.
    virtual void Switch(TImeTarget ATarget) = 0;
};

// Replaces the backend (a fake in tests) and returns the one there was, possibly null. Null puts
// the real one back, made at the next switch.
std::unique_ptr<TImeBackend> SetImeBackend(std::unique_ptr<TImeBackend> ABackend);

} // namespace vcl::detail
