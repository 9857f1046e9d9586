// Fields that switch the input method as they get the focus (see imecontrol_p.h). The switching
// itself is the backend's: imebus.cpp talks to the input method the program runs with.
#include "vcl/controls_p.h"
#include "vcl/imebus_p.h"
#include "vcl/imecontrol_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace vcl::detail {

namespace {

// The dynamic property of a peer that holds its mode (an int), and the mark of a peer whose
// Qt::WA_InputMethodEnabled imDisable turned off.
constexpr char ModeProperty[] = "vclImeMode";
constexpr char AttributeProperty[] = "vclImeAttributeOff";

// Answers Qt's questions about the fields that keep the input method away, and switches the input
// method as the focus moves into a field that asks for a mode. One for the application, made when
// the first field asks for a mode; Qt's application object owns it.
class TImeControl final : public QObject {
public:
    TImeControl() : QObject(qApp) {
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* AOld, QWidget* ANow) { Guarded([&] { FocusMoved(AOld, ANow); }); });
    }
    TImeControl(const TImeControl&) = delete;
    TImeControl& operator=(const TImeControl&) = delete;
    ~TImeControl() override = default; // Qt drops the filter with the object

    static TImeControl* Existing() { return FCurrent.data(); }
    static TImeControl& Need();

    std::unique_ptr<TImeBackend> SetBackend(std::unique_ptr<TImeBackend> ABackend) {
        return std::exchange(FBackend, std::move(ABackend));
    }

    // AWidget's mode changed while it has the focus: Qt asks again whether it takes an input method,
    // and the new mode switches.
    void Refocused(QWidget* AWidget) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        Request(AWidget);
    }

    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AEvent->type() != QEvent::InputMethodQuery || AObject == FAnswering)
            return false;
        return GuardedResult(false,
                             [&] { return Answer(AObject, static_cast<QInputMethodQueryEvent*>(AEvent)); });
    }

private:
    // A field of imDisable takes no input method, whatever the widget itself would answer (Qt's
    // line edit and text edit answer for themselves, and say yes). The widget answers the rest.
    bool Answer(QObject* AObject, QInputMethodQueryEvent* AQuery) {
        if ((AQuery->queries() & Qt::ImEnabled) == 0)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(AObject);
        if (widget == nullptr || ImeModeOf(widget) != imDisable)
            return false;
        {
            struct TAnswering {
                QPointer<QObject>& Slot;
                ~TAnswering() { Slot = nullptr; }
            } answering{FAnswering};
            FAnswering = AObject;
            QCoreApplication::sendEvent(AObject, AQuery);
        }
        AQuery->setValue(Qt::ImEnabled, false);
        return true;
    }

    // Moving inside one control (a grid's cells and its cell editor, a combo box and its line)
    // switches nothing: it would break a syllable being composed as the editor opens. Coming from
    // nowhere is a window becoming active again: the user may have switched in another program.
    void FocusMoved(QWidget* AOld, QWidget* ANow) {
        if (ANow == nullptr || ImeTargetOf(ImeModeOf(ANow)) == TImeTarget::None)
            return;
        if (AOld != nullptr && FindControl(AOld) != nullptr && FindControl(AOld) == FindControl(ANow))
            return;
        Request(ANow);
    }

    // The switch waits until Qt has told the input method of the focus change (Qt does that after
    // the focus signals), so that it applies to the field's input context; nothing else runs in
    // between.
    void Request(QWidget* AWidget) {
        FPending = AWidget;
        if (FQueued)
            return;
        FQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { Guarded([&] { SwitchPending(); }); }, Qt::QueuedConnection);
    }

    void SwitchPending() {
        FQueued = false;
        QWidget* widget = std::exchange(FPending, nullptr).data();
        QWidget* focus = QApplication::focusWidget();
        if (widget == nullptr || focus == nullptr || FindControl(focus) != FindControl(widget))
            return;
        const TImeTarget target = ImeTargetOf(ImeModeOf(focus));
        if (target == TImeTarget::None || !TakesInputMethod(focus))
            return;
        if (!FBackend)
            FBackend = MakeBusImeBackend();
        FBackend->Switch(target);
    }

    // Qt keeps a field with hidden text (a password) away from the input method although the
    // field says it takes one.
    static bool TakesInputMethod(QWidget* AWidget) {
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QCoreApplication::sendEvent(AWidget, &query);
        const auto hints = static_cast<Qt::InputMethodHints>(query.value(Qt::ImHints).toInt());
        return query.value(Qt::ImEnabled).toBool() && !hints.testFlag(Qt::ImhHiddenText);
    }

    static QPointer<TImeControl> FCurrent;
    std::unique_ptr<TImeBackend> FBackend;
    QPointer<QObject> FAnswering;
    QPointer<QWidget> FPending;
    bool FQueued = false;
};

QPointer<TImeControl> TImeControl::FCurrent;

// A backend given before anything was set up waits here for the control.
std::unique_ptr<TImeBackend>& WaitingBackend() {
    static std::unique_ptr<TImeBackend> backend;
    return backend;
}

TImeControl& TImeControl::Need() {
    if (FCurrent.isNull()) {
        FCurrent = new TImeControl(); // owned by qApp, its parent
        FCurrent->FBackend = std::move(WaitingBackend());
    }
    return *FCurrent;
}

} // namespace

TImeTarget ImeTargetOf(TImeMode AMode) {
    switch (AMode) {
    case imHanguel:
    case imSHanguel:
    case imOpen:
        return TImeTarget::Hangul;
    case imAlpha:
    case imSAlpha:
    case imClose:
        return TImeTarget::Latin;
    default:
        return TImeTarget::None;
    }
}

TImeMode ImeModeOf(const QWidget* AWidget) {
    for (const QWidget* w = AWidget; w != nullptr; w = w->parentWidget()) {
        const QVariant mode = w->property(ModeProperty);
        if (mode.isValid())
            return static_cast<TImeMode>(mode.toInt());
        if (ControlOfWidget(w) != nullptr || w->isWindow())
            break;
    }
    return imDontCare;
}

void SetImeMode(QWidget* AWidget, TImeMode AMode) {
    if (AWidget == nullptr)
        return;
    if (AMode == imDontCare && !AWidget->property(ModeProperty).isValid())
        return;
    const TImeMode before = ImeModeOf(AWidget);
    TImeControl& control = TImeControl::Need();
    if (AMode == imDontCare)
        AWidget->setProperty(ModeProperty, QVariant());
    else
        AWidget->setProperty(ModeProperty, static_cast<int>(AMode));
    if (AMode == imDisable) {
        if (AWidget->testAttribute(Qt::WA_InputMethodEnabled)) {
            AWidget->setAttribute(Qt::WA_InputMethodEnabled, false);
            AWidget->setProperty(AttributeProperty, true);
        }
    } else if (AWidget->property(AttributeProperty).toBool()) {
        AWidget->setProperty(AttributeProperty, QVariant());
        AWidget->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
    if (AMode != before && AWidget->isAncestorOf(QApplication::focusWidget()))
        control.Refocused(QApplication::focusWidget());
    else if (AMode != before && AWidget == QApplication::focusWidget())
        control.Refocused(AWidget);
}

std::unique_ptr<TImeBackend> SetImeBackend(std::unique_ptr<TImeBackend> ABackend) {
    if (TImeControl* control = TImeControl::Existing())
        return control->SetBackend(std::move(ABackend));
    return std::exchange(WaitingBackend(), std::move(ABackend));
}

} // namespace vcl::detail
