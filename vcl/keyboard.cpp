#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/keyboard_p.h"
#include "vcl/qtbridge_p.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include <cstdint>
#include <utility>

namespace vcl::detail {

namespace {
TButton* FindButton(TWinControl* AParent, bool ADefault) {
    for (int i = 0; i < AParent->ControlCount(); ++i) {
        TControl* c = AParent->Controls(i);
        if (auto* button = dyn_cast<TButton>(c)) {
            if ((ADefault ? button->Default() : button->Cancel()) && button->CanFocus())
                return button;
        } else if (auto* wc = dyn_cast<TWinControl>(c)) {
            if (TButton* inner = FindButton(wc, ADefault))
                return inner;
        }
    }
    return nullptr;
}
} // namespace

bool TKeyboard::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AEvent->type() == QEvent::MouseButtonPress && AWatched->isWidgetType()) {
        Guarded([&] { PressedOutsideMenuBar(static_cast<QWidget*>(AWatched)); });
        return false;
    }
    if (AEvent->type() == QEvent::FocusIn && qobject_cast<QMenuBar*>(AWatched) != nullptr) {
        // Qt ends the bar's keyboard mode when its window goes inactive, and gives the bar the
        // focus again when the window comes back: the bar would hold the keyboard and read no
        // key.
        if (static_cast<QFocusEvent*>(AEvent)->reason() == Qt::ActiveWindowFocusReason) {
            FMenuBarReactivated = true;
            QMetaObject::invokeMethod(
                this,
                [this, bar = QPointer<QMenuBar>(static_cast<QMenuBar*>(AWatched))] {
                    Guarded([&] {
                        if (bar != nullptr && bar->hasFocus())
                            GiveBackFromMenuBar(bar);
                    });
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    if (AEvent->type() != QEvent::KeyPress || !AWatched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(AWatched);
    // The filter also sees the event again on every parent it propagates to: only the first
    // receiver counts.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr ? widget != focus : !widget->isWindow())
        return false;
    // A key whose handler failed was ours all the same: it goes no further, or it would be
    // seen again on its way up, where the focus may be gone by then (a box was shown).
    return GuardedResult(true, [&] { return HandleKey(widget, *static_cast<QKeyEvent*>(AEvent)); });
}

void TKeyboard::FocusMoved(QWidget* AOld, QWidget* ANow) {
    // Alt puts the keyboard on a menu bar; where it was before is where a click elsewhere
    // gives it back.
    if (qobject_cast<QMenuBar*>(ANow) != nullptr && !std::exchange(FMenuBarReactivated, false))
        FBeforeMenuBar = AOld;
}

// A press in a window whose menu bar has the keyboard (after Alt) but not on the bar: the
// keyboard leaves the bar, as Escape would make it, and goes back where it was. Qt would keep
// the bar lit and reading the keys. A press on a widget that takes the focus by a click has
// moved the focus already.
void TKeyboard::PressedOutsideMenuBar(QWidget* ATarget) {
    auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    if (bar == nullptr || ATarget == bar || bar->isAncestorOf(ATarget) || ATarget->window() != bar->window())
        return;
    GiveBackFromMenuBar(bar);
}

// The keyboard goes from ABar back to where it was before Alt, or nowhere.
void TKeyboard::GiveBackFromMenuBar(QMenuBar* ABar) {
    QWidget* before = FBeforeMenuBar.data();
    if (before != nullptr && before != ABar && before->window() == ABar->window() && before->isVisible() &&
        before->isEnabled())
        before->setFocus(Qt::MenuBarFocusReason);
    else
        ABar->clearFocus();
}

bool TKeyboard::HandleKey(QWidget* AWidget, const QKeyEvent& AEvent) {
    // What a key runs may destroy the widget that is receiving it.
    TQtClickScope scope;
    TControl* control = FindControl(AWidget);
    if (control == nullptr)
        return false; // a window of Qt's own (a message box)
    TCustomForm* form = GetParentForm(control, true);
    if (form == nullptr)
        return false;
    const TShortCut shortCut = ShortCutFromKeyEvent(AEvent);
    if (shortCut != 0 && form->IsShortCut(shortCut))
        return true;
    if (shortCut != 0 && form->KeyPreview() && form->OnKeyDown.Assigned()) {
        std::uint16_t key = 0;
        TShiftState shift;
        ShortCutToKey(shortCut, key, shift);
        // The handler may close or destroy the form.
        const TComponentRef<TCustomForm> alive(form);
        form->OnKeyDown(form, key, shift);
        if (key == 0 || !alive)
            return true;
    }
    if (shortCut != 0) {
        TWinControl* focused = FindWinControl(AWidget);
        if (focused != nullptr && focused->WantsKey(shortCut))
            return false;
        // Up from the focused control: Ctrl+Tab turns the page of the page control it is on.
        for (TWinControl* c = focused; c != nullptr; c = c->Parent())
            if (c->DialogKey(shortCut))
                return true;
    }

    const Qt::KeyboardModifiers mods = AEvent.modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    if (AEvent.key() == Qt::Key_Return || AEvent.key() == Qt::Key_Enter) {
        // A focused button takes Enter itself; anywhere else the default button does.
        if (auto* focused = dyn_cast<TButton>(control)) {
            if (focused->Enabled())
                focused->Click();
            return true;
        }
        if (TButton* button = FindButton(form, true)) {
            button->Click();
            return true;
        }
        return false;
    }
    if (AEvent.key() == Qt::Key_Escape) {
        if (TButton* button = FindButton(form, false)) {
            button->Click();
            return true;
        }
    }
    return false;
}

// --- Shortcuts from key presses ------------------------------------------------------------------

namespace {

struct TKeyCode {
    int QtKey;
    std::uint16_t Key;
};

// Qt names a key by the symbol it types; a shortcut names the key that types it. Letters, digits
// and function keys go by ranges and are not listed.
constexpr TKeyCode KeyCodes[] = {
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB}, // Shift+Tab: the key says Shift itself
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    // With Shift held, a digit key reports the symbol above it (on the US layout).
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// The keys of the numeric keypad that Qt reports as the main keyboard's, with Qt::KeypadModifier;
// its digits go by range.
constexpr TKeyCode KeypadCodes[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},       {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Delete, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

std::uint16_t KeyCodeOf(int AQtKey, bool AKeypad) {
    if (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>(AQtKey);
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(AKeypad ? VK_NUMPAD0 + (AQtKey - Qt::Key_0) : AQtKey);
    if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (AQtKey - Qt::Key_F1));
    if (AKeypad)
        for (const TKeyCode& code : KeypadCodes)
            if (code.QtKey == AQtKey)
                return code.Key;
    for (const TKeyCode& code : KeyCodes)
        if (code.QtKey == AQtKey)
            return code.Key;
    return 0;
}

} // namespace

TShortCut ShortCutFromKeyEvent(const QKeyEvent& AEvent) {
    const Qt::KeyboardModifiers mods = AEvent.modifiers();
    const std::uint16_t key = KeyCodeOf(AEvent.key(), mods.testFlag(Qt::KeypadModifier));
    if (key == 0)
        return scNone;
    TShortCut result = key;
    if (mods.testFlag(Qt::ShiftModifier) || AEvent.key() == Qt::Key_Backtab)
        result |= scShift;
    if (mods.testFlag(Qt::ControlModifier))
        result |= scCtrl;
    if (mods.testFlag(Qt::AltModifier))
        result |= scAlt;
    return result;
}

} // namespace vcl::detail
