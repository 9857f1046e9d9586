// Speed buttons (the buttons unit).
#include "vcl/buttons.h"

#include "vcl/controls_p.h"
#include "vcl/graphics_p.h"
#include "vcl/qtbridge_p.h"

#include <QIcon>
#include <QToolButton>

#include <functional>

namespace vcl {

// Glyph is published as its text lines, not as the picture: a write reaches the picture through
// GlyphTextChanged, or through Loaded while the button is still loading.
VCL_PUBLISH(TSpeedButton) {
    p.Property("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
    p.Strings("Glyph", &TSpeedButton::GlyphText);
    p.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
    p.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
    p.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
    p.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
}

namespace detail {
namespace {
// A person's click (the mouse or the caption's accelerator) asks the control what it does, instead
// of Qt's own checking.
class TSpeedWidget final : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void()> Clicked;

protected:
    void nextCheckState() override {
        Guarded([this] {
            // OnClick may destroy the form while Qt is still inside the click.
            TQtClickScope scope;
            if (Clicked)
                Clicked();
        });
    }
};

// Null while the control has no widget; the Push methods then do nothing, and InitPeer pushes the
// stored state once there is one.
TSpeedWidget* SpeedOf(const TControl* AControl) {
    return static_cast<TSpeedWidget*>(TControlAccess::Peer(AControl));
}
} // namespace
} // namespace detail

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TPicture>("Glyph")),
      FGlyphText(std::make_unique<TStrings>()) {
    SetBounds(0, 0, 23, 22);
    FGlyph->OnChange = TNotifyEvent::Bind<&TSpeedButton::GlyphChanged>(this);
    FGlyphText->OnChange = TNotifyEvent::Bind<&TSpeedButton::GlyphTextChanged>(this);
}

// Unhooks both handlers before the members go, so that no change notice can reach a half-destroyed
// button.
TSpeedButton::~TSpeedButton() {
    FGlyph->OnChange.Clear();
    FGlyphText->OnChange.Clear();
}

void TSpeedButton::CreatePeer(detail::TPeerParams& AParams) {
    auto* button = new detail::TSpeedWidget(AParams.ParentWidget);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    AParams.Widget = button;
    // Finds the control through the widget at each click instead of keeping a pointer to it; a
    // widget without a control ignores the click.
    button->Clicked = [button] {
        if (auto* self = dyn_cast<TSpeedButton>(detail::ControlOfWidget(button)))
            self->ClickedByPerson();
    };
}

void TSpeedButton::InitPeer() {
    PushLook();
}

void TSpeedButton::PushLook() {
    detail::TSpeedWidget* button = detail::SpeedOf(this);
    if (button == nullptr)
        return;
    const bool glyph = !FGlyph->Empty();
    const bool caption = !Caption().empty();
    button->setIcon(glyph ? QIcon(detail::ToQPixmap(*FGlyph)) : QIcon());
    if (glyph)
        button->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
    // Without a picture the style is text only, even when the caption is empty too.
    button->setToolButtonStyle(!glyph    ? Qt::ToolButtonTextOnly
                               : caption ? Qt::ToolButtonTextBesideIcon
                                         : Qt::ToolButtonIconOnly);
    button->setAutoRaise(FFlat);
    PushDown();
}

void TSpeedButton::PushDown() {
    detail::TSpeedWidget* button = detail::SpeedOf(this);
    if (button == nullptr)
        return;
    const QSignalBlocker block(button);
    // Checkable must be set first, because Qt ignores setChecked on a button that is not
    // checkable.
    button->setCheckable(FGroupIndex != 0);
    button->setChecked(FDown);
}

void TSpeedButton::TextChanged() {
    if (detail::TSpeedWidget* button = detail::SpeedOf(this)) {
        button->setText(QString::fromStdString(Caption()));
        // A button with a picture only says what it does by its hint.
        const QString name = detail::StripAccelerator(button->text());
        button->setAccessibleName(!name.isEmpty() ? name : detail::ShortHint(Hint()));
        // Whether the caption is empty also selects the button style, so the whole look is pushed
        // again.
        PushLook();
    }
}

// The siblings under the same parent that share this button's group; empty without a parent or in
// group 0, which means no group.
std::vector<TSpeedButton*> TSpeedButton::Others() const {
    std::vector<TSpeedButton*> others;
    if (Parent() == nullptr || FGroupIndex == 0)
        return others;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* button = dyn_cast<TSpeedButton>(Parent()->Controls(i));
            button != nullptr && button != this && button->FGroupIndex == FGroupIndex)
            others.push_back(button);
    return others;
}

void TSpeedButton::SetDown(bool ADown) {
    if (FGroupIndex == 0)
        ADown = false;
    // Without AllowAllUp a button that is down cannot be raised here; it rises when another of its
    // group goes down. With A down and B up in group 1, B.SetDown(true) raises A, and
    // B.SetDown(false) is then refused.
    if (ADown == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = ADown;
    if (FDown)
        for (TSpeedButton* other : Others())
            if (other->FDown) {
                // Written directly, since SetDown(false) would refuse to raise it without
                // AllowAllUp.
                other->FDown = false;
                other->PushDown();
            }
    PushDown();
}

void TSpeedButton::SetAllowAllUp(bool AAllowAllUp) {
    FAllowAllUp = AAllowAllUp;
    // The whole group shares one value. The fields are set directly, as calling the setter on each
    // sibling would come back here without end.
    for (TSpeedButton* other : Others())
        other->FAllowAllUp = AAllowAllUp;
}

void TSpeedButton::SetGroupIndex(int AGroupIndex) {
    if (AGroupIndex == FGroupIndex)
        return;
    FGroupIndex = AGroupIndex;
    // Leaving every group raises the button even where SetDown would refuse.
    if (FGroupIndex == 0)
        FDown = false;
    // The group it joins decides whether all may be up.
    if (const std::vector<TSpeedButton*> others = Others(); !others.empty())
        FAllowAllUp = others.front()->FAllowAllUp;
    PushDown();
}

void TSpeedButton::SetFlat(bool AFlat) {
    FFlat = AFlat;
    PushLook();
}

// Down changes before Click, so the click's handler sees the new state. Clicking the down button
// of a group without AllowAllUp leaves it down but still runs Click, which comes last because it
// may destroy the button.
void TSpeedButton::ClickedByPerson() {
    if (FGroupIndex != 0)
        SetDown(!FDown);
    PushDown(); // whatever Qt made of the press, the button shows Down
    Click();
}

void TSpeedButton::GlyphChanged(TObject* /*Sender*/) {
    // Keeps the text in step with a picture that was changed directly. When the change came from
    // ReadGlyphText the flag is already set, and only the look is refreshed.
    if (!FSyncingText && FGlyphText->Lines() != FGlyph->Lines()) {
        FSyncingText = true;
        FGlyphText->SetLines(FGlyph->Lines());
        FSyncingText = false;
    }
    PushLook();
}

// Ignores changes made by the syncing itself, and leaves text that arrives during loading for
// Loaded to read in one go.
void TSpeedButton::GlyphTextChanged(TObject* /*Sender*/) {
    if (FSyncingText || IsLoading())
        return;
    ReadGlyphText();
}

void TSpeedButton::ReadGlyphText() {
    FSyncingText = true;
    try {
        FGlyph->SetLines(FGlyphText->Lines());
    } catch (...) {
        // If the picture rejects the text, the text goes back to the picture's own lines. The flag
        // is still set here, so this does not start another read; it must be cleared before the
        // rethrow, or later edits of the text would be ignored.
        FGlyphText->SetLines(FGlyph->Lines());
        FSyncingText = false;
        throw;
    }
    FSyncingText = false;
}

void TSpeedButton::Loaded() {
    TGraphicControl::Loaded();
    ReadGlyphText();
}

void RegisterButtonsClasses() {
    RegisterClasses({classid<TSpeedButton>()});
}

} // namespace vcl
