// Combo boxes (the stdctrls unit's drop-down lists).
#include "vcl/controls_p.h"
#include "vcl/imecontrol_p.h"
#include "vcl/qtbridge_p.h"
#include "vcl/stdctrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>

namespace vcl {

VCL_PUBLISH(TComboBox) {
    p.Property("Style", &TComboBox::Style, &TComboBox::SetStyle);
    p.Strings("Items", &TComboBox::Items);
    p.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
    p.Property("Text", &TComboBox::Text, &TComboBox::SetText);
    p.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted);
    p.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount);
    p.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength);
    p.Property("ImeName", &TComboBox::ImeName, &TComboBox::SetImeName);
    p.Property("ImeMode", &TComboBox::ImeMode, &TComboBox::SetImeMode);
    p.Event("OnChange", &TComboBox::OnChange);
    p.Event("OnSelect", &TComboBox::OnSelect);
    p.Event("OnDropDown", &TComboBox::OnDropDown);
    p.Event("OnCloseUp", &TComboBox::OnCloseUp);
}

namespace detail {
namespace {
// Tells the control before its list drops down and after it has closed.
class TComboWidget final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> DroppingDown;
    std::function<void()> ClosedUp;

    void showPopup() override {
        Guarded([this] {
            TQtClickScope scope;
            if (DroppingDown)
                DroppingDown();
        });
        // OnDropDown may have destroyed the control: its widget only waits to be deleted.
        if (ControlOfWidget(this) == nullptr)
            return;
        FDropped = true;
        QComboBox::showPopup();
    }

    void hidePopup() override {
        QComboBox::hidePopup();
        if (!std::exchange(FDropped, false))
            return;
        Guarded([this] {
            TQtClickScope scope;
            if (ClosedUp)
                ClosedUp();
        });
    }

private:
    bool FDropped = false;
};

TComboWidget* ComboOf(const TControl* AControl) {
    return static_cast<TComboWidget*>(TControlAccess::Peer(AControl));
}
} // namespace
} // namespace detail

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStrings>()) {
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    FItems->OnChange = TNotifyEvent::Bind<&TComboBox::ItemsChanged>(this);
}

TComboBox::~TComboBox() {
    FItems->OnChange.Clear();
}

void TComboBox::CreatePeer(detail::TPeerParams& AParams) {
    auto* combo = new detail::TComboWidget(AParams.ParentWidget);
    // What a person types is kept as typed: no line is added on Enter and none completes it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setAttribute(Qt::WA_InputMethodEnabled, true);
    AParams.Widget = combo;
    combo->DroppingDown = [combo] {
        if (auto* self = dyn_cast<TComboBox>(detail::ControlOfWidget(combo)))
            self->OnDropDown(self);
    };
    combo->ClosedUp = [combo] {
        if (auto* self = dyn_cast<TComboBox>(detail::ControlOfWidget(combo)))
            self->OnCloseUp(self);
    };
    // A choice by the mouse, the arrow keys or a typed first letter; Qt says so also when the line
    // chosen is the one shown already.
    QObject::connect(combo, &QComboBox::activated, combo, [combo](int AIndex) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TComboBox>(detail::ControlOfWidget(combo)))
                self->SelectedFromPeer(AIndex);
        });
    });
}

void TComboBox::InitPeer() {
    auto* combo = detail::ComboOf(this);
    const bool editable = FStyle == csDropDown;
    if (combo->isEditable() != editable) {
        const QSignalBlocker block(combo);
        combo->setEditable(editable);
    }
    if (QLineEdit* line = combo->lineEdit()) {
        line->setCompleter(nullptr);
        line->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        // A new line edit comes with every change to csDropDown.
        if (!line->property("vclTyped").toBool()) {
            line->setProperty("vclTyped", true);
            QObject::connect(line, &QLineEdit::textEdited, combo, [combo](const QString& AText) {
                detail::Guarded([&] {
                    detail::TQtClickScope scope;
                    if (auto* self = dyn_cast<TComboBox>(detail::ControlOfWidget(combo)))
                        self->TypedFromPeer(AText.toStdString());
                });
            });
        }
    }
    combo->setMaxVisibleItems(std::max(FDropDownCount, 1));
    detail::SetImeMode(combo, FImeMode);
    PushItems();
}

void TComboBox::PushItems() {
    auto* combo = detail::ComboOf(this);
    if (combo == nullptr)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& line : FItems->Lines())
        combo->addItem(QString::fromStdString(line));
    PushText();
}

void TComboBox::PushText() {
    auto* combo = detail::ComboOf(this);
    if (combo == nullptr)
        return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(FItemIndex);
    if (QLineEdit* line = combo->lineEdit()) {
        const QString text = QString::fromStdString(Text());
        if (line->text() != text) {
            const QSignalBlocker blockLine(line);
            line->setText(text);
        }
    }
}

// The text and the chosen line follow each other: a csDropDownList shows only lines.
void TComboBox::TextChanged() {
    if (FFromPeer || IsLoading())
        return;
    const int index = IndexOfText(Text());
    if (FStyle == csDropDownList && index < 0 && !Text().empty()) {
        FItemIndex = -1;
        SetText(std::string());
        return;
    }
    FItemIndex = index;
    PushText();
}

void TComboBox::Loaded() {
    TWinControl::Loaded();
    // -1 is no choice: the text given stands then.
    if (const int wanted = std::exchange(FLoadedIndex, -2); wanted >= 0) {
        FItemIndex = -2; // whatever the text made of it, the index given decides
        SetItemIndex(wanted);
    } else {
        TextChanged();
    }
}

int TComboBox::IndexOfText(const std::string& AText) const {
    return AText.empty() ? -1 : FItems->IndexOf(AText);
}

void TComboBox::SetItemIndex(int AIndex) {
    if (IsLoading()) {
        FLoadedIndex = AIndex;
        return;
    }
    if (AIndex < -1 || AIndex >= FItems->Count())
        AIndex = -1;
    if (AIndex == FItemIndex && (AIndex < 0 || Text() == FItems->Strings(AIndex)))
        return;
    FItemIndex = AIndex;
    FFromPeer = true; // the index is set already: the text only follows it
    try {
        SetText(AIndex >= 0 ? FItems->Strings(AIndex) : std::string());
    } catch (...) {
        FFromPeer = false;
        throw;
    }
    FFromPeer = false;
    PushText();
}

void TComboBox::SetStyle(TComboBoxStyle AStyle) {
    if (AStyle == FStyle)
        return;
    FStyle = AStyle;
    if (FStyle == csDropDownList && FItemIndex < 0 && !Text().empty()) {
        FFromPeer = true;
        SetText(std::string());
        FFromPeer = false;
    }
    if (PeerAllocated())
        InitPeer();
}

void TComboBox::SetSorted(bool ASorted) {
    if (ASorted == FSorted)
        return;
    FSorted = ASorted;
    if (FSorted)
        ItemsChanged(FItems.get());
}

void TComboBox::SetDropDownCount(int ACount) {
    FDropDownCount = std::max(ACount, 1);
    if (auto* combo = detail::ComboOf(this))
        combo->setMaxVisibleItems(FDropDownCount);
}

void TComboBox::SetMaxLength(int AMaxLength) {
    FMaxLength = std::max(AMaxLength, 0);
    if (PeerAllocated())
        InitPeer();
}

void TComboBox::SetImeMode(TImeMode AImeMode) {
    FImeMode = AImeMode;
    if (auto* combo = detail::ComboOf(this))
        detail::SetImeMode(combo, FImeMode);
}

bool TComboBox::DroppedDown() const {
    const auto* combo = detail::ComboOf(this);
    return combo != nullptr && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool ADroppedDown) {
    auto* combo = detail::ComboOf(this);
    if (combo == nullptr || ADroppedDown == DroppedDown())
        return;
    if (ADroppedDown)
        combo->showPopup();
    else
        combo->hidePopup();
}

void TComboBox::SortItems() {
    std::vector<std::string> lines = FItems->Lines();
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& A, const std::string& B) {
        return QString::fromStdString(A).compare(QString::fromStdString(B), Qt::CaseInsensitive) < 0;
    });
    if (lines == FItems->Lines())
        return;
    FSorting = true;
    try {
        FItems->SetLines(std::move(lines));
    } catch (...) {
        FSorting = false;
        throw;
    }
    FSorting = false;
}

// The chosen line keeps being chosen where it moved to; a line that went takes the choice along.
void TComboBox::ItemsChanged(TObject* /*Sender*/) {
    if (FSorting)
        return;
    if (FSorted)
        SortItems();
    if (FItemIndex >= 0 && !IsLoading()) {
        FItemIndex = IndexOfText(Text());
        if (FItemIndex < 0 && FStyle == csDropDownList) {
            FFromPeer = true;
            SetText(std::string());
            FFromPeer = false;
        }
    }
    PushItems();
}

void TComboBox::SelectedFromPeer(int AIndex) {
    if (AIndex < 0 || AIndex >= FItems->Count())
        return;
    const std::string& line = FItems->Strings(AIndex);
    // Qt also tells of a line chosen again, and of typed text that equals a line when the field
    // is left: only a change is one.
    if (AIndex == FItemIndex && line == Text()) {
        PushText();
        return;
    }
    FItemIndex = AIndex;
    FFromPeer = true;
    try {
        SetText(line);
    } catch (...) {
        FFromPeer = false;
        throw;
    }
    FFromPeer = false;
    PushText();
    // OnClick may destroy the combo box (its form, a view that closes itself).
    const TComponentRef<TComboBox> alive(this);
    Click();
    if (!alive)
        return;
    if (OnSelect.Assigned())
        OnSelect(this);
    else
        OnChange(this);
}

void TComboBox::TypedFromPeer(const std::string& AText) {
    if (AText == Text())
        return;
    FFromPeer = true;
    try {
        SetText(AText);
    } catch (...) {
        FFromPeer = false;
        throw;
    }
    FFromPeer = false;
    FItemIndex = IndexOfText(AText);
    // The arrow keys go on from a line typed out in full; Qt leaves the field's text as it is,
    // the same as the line's.
    if (auto* combo = detail::ComboOf(this); combo != nullptr && FItemIndex >= 0) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(FItemIndex);
    }
    OnChange(this);
}

} // namespace vcl
