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

TShortCut ShortCutFromKeyEvent(const QKeyEvent& AEvent) {
    const int key = AEvent.key();
    const Qt::KeyboardModifiers mods = AEvent.modifiers();
    const bool keypad = mods.testFlag(Qt::KeypadModifier);
    std::uint16_t vk = 0;
    bool shifted = false; // the key itself already says Shift (Backtab)

    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        vk = static_cast<std::uint16_t>(key);
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        vk = static_cast<std::uint16_t>(keypad ? 0x60 + (key - Qt::Key_0) : key);
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        vk = static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
    } else {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            vk = VK_RETURN;
            break;
        case Qt::Key_Escape:
            vk = VK_ESCAPE;
            break;
        case Qt::Key_Tab:
            vk = VK_TAB;
            break;
        case Qt::Key_Backtab:
            vk = VK_TAB;
            shifted = true;
            break;
        case Qt::Key_Backspace:
            vk = VK_BACK;
            break;
        case Qt::Key_Space:
            vk = VK_SPACE;
            break;
        case Qt::Key_PageUp:
            vk = VK_PRIOR;
            break;
        case Qt::Key_PageDown:
            vk = VK_NEXT;
            break;
        case Qt::Key_End:
            vk = VK_END;
            break;
        case Qt::Key_Home:
            vk = VK_HOME;
            break;
        case Qt::Key_Left:
            vk = VK_LEFT;
            break;
        case Qt::Key_Up:
            vk = VK_UP;
            break;
        case Qt::Key_Right:
            vk = VK_RIGHT;
            break;
        case Qt::Key_Down:
            vk = VK_DOWN;
            break;
        case Qt::Key_Insert:
            vk = VK_INSERT;
            break;
        case Qt::Key_Delete:
            vk = keypad ? 0x6E : VK_DELETE;
            break;
        case Qt::Key_Asterisk:
            vk = keypad ? 0x6A : '8';
            break;
        case Qt::Key_Plus:
            vk = keypad ? 0x6B : 0xBB;
            break;
        case Qt::Key_Minus:
            vk = keypad ? 0x6D : 0xBD;
            break;
        case Qt::Key_Period:
            vk = keypad ? 0x6E : 0xBE;
            break;
        case Qt::Key_Slash:
            vk = keypad ? 0x6F : 0xBF;
            break;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            vk = 0xBA;
            break;
        case Qt::Key_Equal:
            vk = 0xBB;
            break;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            vk = 0xBC;
            break;
        case Qt::Key_Underscore:
            vk = 0xBD;
            break;
        case Qt::Key_Greater:
            vk = 0xBE;
            break;
        case Qt::Key_Question:
            vk = 0xBF;
            break;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            vk = 0xC0;
            break;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            vk = 0xDB;
            break;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            vk = 0xDC;
            break;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            vk = 0xDD;
            break;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            vk = 0xDE;
            break;
        // With Shift held, a digit key reports the symbol above it (on the US layout).
        case Qt::Key_Exclam:
            vk = '1';
            break;
        case Qt::Key_At:
            vk = '2';
            break;
        case Qt::Key_NumberSign:
            vk = '3';
            break;
        case Qt::Key_Dollar:
            vk = '4';
            break;
        case Qt::Key_Percent:
            vk = '5';
            break;
        case Qt::Key_AsciiCircum:
            vk = '6';
            break;
        case Qt::Key_Ampersand:
            vk = '7';
            break;
        case Qt::Key_ParenLeft:
            vk = '9';
            break;
        case Qt::Key_ParenRight:
            vk = '0';
            break;
        default:
            return scNone;
        }
    }
    if (vk == 0)
        return scNone;
    TShortCut result = vk;
    if (mods.testFlag(Qt::ShiftModifier) || shifted)
        result |= scShift;
    if (mods.testFlag(Qt::ControlModifier))
        result |= scCtrl;
    if (mods.testFlag(Qt::AltModifier))
        result |= scAlt;
    return result;
}

} // namespace vcl::detail
