#include "vcl/menus.h"

#include "vcl/imglist_p.h"
#include "vcl/menus_p.h"
#include "vcl/qtbridge_p.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <array>
#include <optional>

namespace vcl {

VCL_PUBLISH(TMenuItem) {
    p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
    p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
    p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
    p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    p.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
    p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, &ShortCutTexts());
    p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
    p.Event("OnClick", &TMenuItem::OnClick);
}
VCL_PUBLISH(TMenu) {
    p.Property("Images", &TMenu::Images, &TMenu::SetImages);
}
VCL_PUBLISH(TMainMenu) {}

namespace {
constexpr const char* MenuReinserted = "Menu inserted twice";
constexpr const char* MenuInsideItself = "A menu item cannot contain itself";
constexpr const char* GroupIndexTooLow = "GroupIndex cannot be less than a previous menu item's GroupIndex";

// --- Key names -----------------------------------------------------------------------------------

struct TKeyName {
    std::uint16_t Key;
    const char* Name;
};

// The names ShortCutToText writes; TextToShortCut also reads the synonyms further down.
constexpr std::array<TKeyName, 37> KeyNames{{
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_NUMPAD0, "Num 0"},
    {VK_NUMPAD0 + 1, "Num 1"},
    {VK_NUMPAD0 + 2, "Num 2"},
    {VK_NUMPAD0 + 3, "Num 3"},
    {VK_NUMPAD0 + 4, "Num 4"},
    {VK_NUMPAD0 + 5, "Num 5"},
    {VK_NUMPAD0 + 6, "Num 6"},
    {VK_NUMPAD0 + 7, "Num 7"},
    {VK_NUMPAD0 + 8, "Num 8"},
    {VK_NUMPAD0 + 9, "Num 9"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num Del"},
    {VK_DIVIDE, "Num /"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "`"},
}};
constexpr std::array<TKeyName, 4> MoreKeyNames{
    {{VK_OEM_4, "["}, {VK_OEM_5, "\\"}, {VK_OEM_6, "]"}, {VK_OEM_7, "'"}}};
constexpr std::array<TKeyName, 9> KeySynonyms{{
    {VK_BACK, "Backspace"},
    {VK_RETURN, "Return"},
    {VK_ESCAPE, "Escape"},
    {VK_PRIOR, "PageUp"},
    {VK_NEXT, "PageDown"},
    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},
    {VK_PRIOR, "Page Up"},
    {VK_NEXT, "Page Down"},
}};

std::string KeyToText(std::uint16_t AKey) {
    if ((AKey >= 'A' && AKey <= 'Z') || (AKey >= '0' && AKey <= '9'))
        return {static_cast<char>(AKey)};
    if (AKey >= VK_F1 && AKey < VK_F1 + 24)
        return "F" + std::to_string(AKey - VK_F1 + 1);
    for (const auto& k : KeyNames)
        if (k.Key == AKey)
            return k.Name;
    for (const auto& k : MoreKeyNames)
        if (k.Key == AKey)
            return k.Name;
    return {};
}

std::uint16_t TextToKey(std::string_view AText) {
    if (AText.size() == 1) {
        const char c = AText[0];
        if (c >= 'a' && c <= 'z')
            return static_cast<std::uint16_t>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<std::uint16_t>(c);
    }
    if (AText.size() >= 2 && (AText[0] == 'F' || AText[0] == 'f')) {
        int n = 0;
        bool digits = true;
        for (char c : AText.substr(1)) {
            // Past two digits no key is meant, and a long run of them would overflow n.
            if (c < '0' || c > '9' || n > 99) {
                digits = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (digits && n >= 1 && n <= 24)
            return static_cast<std::uint16_t>(VK_F1 + n - 1);
    }
    for (const auto& k : KeyNames)
        if (SameText(k.Name, AText))
            return k.Key;
    for (const auto& k : MoreKeyNames)
        if (SameText(k.Name, AText))
            return k.Key;
    for (const auto& k : KeySynonyms)
        if (SameText(k.Name, AText))
            return k.Key;
    return 0;
}

// A menu's group indexes never decrease from one item to the next. The items already keep that
// order, so a value at APosition only has to fit between its neighbours there (ASkip, the item
// whose value changes, is not a neighbour of itself).
void VerifyGroupIndex(const std::vector<TMenuItem*>& AItems, std::size_t APosition, int AValue,
                      const TMenuItem* ASkip) {
    std::size_t before = APosition;
    while (before > 0 && AItems[before - 1] == ASkip)
        --before;
    std::size_t after = APosition;
    while (after < AItems.size() && AItems[after] == ASkip)
        ++after;
    if ((before > 0 && AItems[before - 1]->GroupIndex() > AValue) ||
        (after < AItems.size() && AItems[after]->GroupIndex() < AValue))
        throw EMenuError(GroupIndexTooLow);
}
} // namespace

// --- Shortcut functions --------------------------------------------------------------------------

TShortCut ShortCut(std::uint16_t AKey, TShiftState AShift) {
    if (AKey == 0 || AKey > 0xFF)
        return scNone;
    TShortCut result = AKey;
    if (AShift.Contains(ssShift))
        result |= scShift;
    if (AShift.Contains(ssCtrl))
        result |= scCtrl;
    if (AShift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut AShortCut, std::uint16_t& AKey, TShiftState& AShift) {
    AKey = static_cast<std::uint16_t>(AShortCut & 0xFF);
    AShift = {};
    if ((AShortCut & scShift) != 0)
        AShift << ssShift;
    if ((AShortCut & scCtrl) != 0)
        AShift << ssCtrl;
    if ((AShortCut & scAlt) != 0)
        AShift << ssAlt;
}

std::string ShortCutToText(TShortCut AShortCut) {
    const std::string key = KeyToText(static_cast<std::uint16_t>(AShortCut & 0xFF));
    if (key.empty())
        return {};
    std::string text;
    if ((AShortCut & scShift) != 0)
        text += "Shift+";
    if ((AShortCut & scCtrl) != 0)
        text += "Ctrl+";
    if ((AShortCut & scAlt) != 0)
        text += "Alt+";
    return text + key;
}

const TIntegerTexts& ShortCutTexts() {
    static const TIntegerTexts texts{R"(a key text such as "Ctrl+L")",
                                     [](std::string_view AText) -> std::optional<std::int64_t> {
                                         if (AText.empty())
                                             return scNone;
                                         const TShortCut shortCut = TextToShortCut(AText);
                                         if (shortCut == scNone)
                                             return std::nullopt;
                                         return shortCut;
                                     }};
    return texts;
}

TShortCut TextToShortCut(std::string_view AText) {
    TShortCut mods = 0;
    for (;;) {
        const auto take = [&](std::string_view APrefix, TShortCut ABit) {
            if (AText.size() > APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix)) {
                AText.remove_prefix(APrefix.size());
                mods |= ABit;
                return true;
            }
            return false;
        };
        if (!take("Shift+", scShift) && !take("Ctrl+", scCtrl) && !take("Control+", scCtrl) &&
            !take("Alt+", scAlt))
            break;
    }
    const std::uint16_t key = TextToKey(AText);
    return key == 0 ? scNone : static_cast<TShortCut>(key | mods);
}

// --- The Qt side ---------------------------------------------------------------------------------

namespace detail {

struct TMenuItemPeer {
    QAction* Action = nullptr;
    QMenu* Menu = nullptr; // while the item has sub-items; Action shows it

    TMenuItemPeer() = default;
    TMenuItemPeer(const TMenuItemPeer&) = delete;
    TMenuItemPeer& operator=(const TMenuItemPeer&) = delete;
    ~TMenuItemPeer() {
        // The slots capture the item, which is going.
        QObject::disconnect(Action, nullptr, nullptr, nullptr);
        DropMenu();
        // Out of every menu and bar now, even when the deletion itself has to wait.
        for (QObject* shown : Action->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(shown))
                widget->removeAction(Action);
        DisposePeer(Action);
    }
    void DropMenu() {
        if (Menu == nullptr)
            return;
        Action->setMenu(static_cast<QMenu*>(nullptr));
        Menu->hide();
        DisposePeer(Menu);
        Menu = nullptr;
    }
};

struct TMainMenuPeer {
    QPointer<QMenuBar> Bar; // Qt deletes it with the window it was reparented into

    TMainMenuPeer() = default;
    TMainMenuPeer(const TMainMenuPeer&) = delete;
    TMainMenuPeer& operator=(const TMainMenuPeer&) = delete;
    ~TMainMenuPeer() {
        if (Bar)
            DisposePeer(Bar.data());
    }
};

// A menu bar item with an image shows the image and then its caption; Qt's own styles draw an
// item's icon instead of its caption. Everything else is the application's style.
class TMenuBarStyle final : public QProxyStyle {
public:
    static constexpr int Gap = 4; // between the image and the caption

    QSize sizeFromContents(ContentsType AType, const QStyleOption* AOption, const QSize& ASize,
                           const QWidget* AWidget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
        if (AType != CT_MenuBarItem || item == nullptr || item->icon.isNull() || item->text.isEmpty())
            return QProxyStyle::sizeFromContents(AType, AOption, ASize, AWidget);
        // The bar measured the image alone.
        const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
        const QSize both(ASize.width() + Gap + text.width(), std::max(ASize.height(), text.height()));
        return QProxyStyle::sizeFromContents(AType, AOption, both, AWidget);
    }

    void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
        // With the keyboard on the bar (after Alt, or Escape from an open menu) the item it is
        // on is lit as an open one is; Qt's style lights it only while its menu is open.
        if (AElement == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) != 0 &&
            (item->state & State_Sunken) == 0 && AWidget != nullptr && AWidget->hasFocus()) {
            QStyleOptionMenuItem lit = *item;
            lit.state |= State_Sunken;
            drawControl(AElement, &lit, APainter, AWidget);
            return;
        }
        if (AElement != CE_MenuBarItem || item == nullptr || item->icon.isNull() || item->text.isEmpty()) {
            QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
            return;
        }
        // The item's background (and highlight) as the style draws it, then image and caption
        // side by side, centred together.
        QStyleOptionMenuItem plain = *item;
        plain.icon = QIcon();
        plain.text.clear();
        QProxyStyle::drawControl(AElement, &plain, APainter, AWidget);

        const bool enabled = (item->state & State_Enabled) != 0;
        const bool active = (item->state & State_Selected) != 0 && (item->state & State_Sunken) != 0;
        const int side = pixelMetric(PM_SmallIconSize, item, AWidget);
        const QPixmap pixmap = item->icon.pixmap(QSize(side, side), APainter->device()->devicePixelRatio(),
                                                 enabled ? QIcon::Normal : QIcon::Disabled);
        const QRect area = item->rect.adjusted(0, 1, 0, -3);
        const int textWidth = item->fontMetrics.size(Qt::TextShowMnemonic, item->text).width();
        const int left = area.left() + (area.width() - side - Gap - textWidth) / 2;
        drawItemPixmap(APainter, QRect(left, area.top(), side, area.height()), Qt::AlignCenter, pixmap);
        int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        if (styleHint(SH_UnderlineShortcut, item, AWidget) == 0)
            flags |= Qt::TextHideMnemonic;
        drawItemText(APainter, QRect(left + side + Gap, area.top(), textWidth, area.height()), flags,
                     item->palette, enabled, item->text,
                     active && enabled ? QPalette::HighlightedText : QPalette::ButtonText);
    }
};

// One for all bars, made with the first; it lives as long as the program (a widget does not own
// the style it is given).
QStyle* MenuBarStyle() {
    static QStyle* style = new TMenuBarStyle(); // NOLINT(cppcoreguidelines-owning-memory)
    return style;
}

class TMenuAccess {
public:
    // Items whose QAction sits in a menu bar show no shortcut text there.
    static bool InBar(const TMenuItem* AItem) {
        return AItem->FParent != nullptr && AItem->FParent->FRootOf != nullptr &&
               AItem->FParent->FRootOf->Is<TMainMenu>();
    }

    static void Realize(TMenuItem* AItem) {
        if (AItem->FPeer || AItem->FRootOf != nullptr)
            return;
        AItem->FPeer = std::make_unique<TMenuItemPeer>();
        auto* action = new QAction();
        AItem->FPeer->Action = action;
        QObject::connect(action, &QAction::triggered, action, [AItem] {
            Guarded([AItem] {
                TQtClickScope scope;
                TComponentRef<TMenuItem> alive(AItem);
                AItem->Click();
                // Qt toggles a checkable action by itself; the item's own state wins.
                if (TMenuItem* item = alive.Get())
                    PushChecked(item);
            });
        });
        PushState(AItem);
        if (!AItem->FItems.empty()) {
            MakeMenu(AItem);
            for (TMenuItem* child : AItem->FItems) {
                Realize(child);
                AItem->FPeer->Menu->addAction(child->FPeer->Action);
            }
        }
    }

    static void MakeMenu(TMenuItem* AItem) {
        auto* menu = new QMenu();
        menu->setToolTipsVisible(true);
        AItem->FPeer->Menu = menu;
        AItem->FPeer->Action->setMenu(menu);
    }

    static void PushState(TMenuItem* AItem) {
        QAction* action = AItem->FPeer->Action;
        PushText(AItem);
        action->setEnabled(AItem->FEnabled);
        action->setVisible(AItem->FVisible);
        action->setToolTip(QString::fromStdString(AItem->FHint));
        action->setStatusTip(QString::fromStdString(AItem->FHint));
        PushChecked(AItem);
        PushIcon(AItem);
    }

    static void PushText(TMenuItem* AItem) {
        if (!AItem->FPeer)
            return;
        QAction* action = AItem->FPeer->Action;
        action->setSeparator(AItem->IsLine());
        QString text = QString::fromStdString(AItem->FCaption);
        if (AItem->FShortCut != scNone && !InBar(AItem)) {
            const std::string keys = ShortCutToText(AItem->FShortCut);
            if (!keys.empty())
                text += QLatin1Char('\t') + QString::fromStdString(keys);
        }
        action->setText(text);
    }

    static void PushChecked(TMenuItem* AItem) {
        if (!AItem->FPeer)
            return;
        AItem->FPeer->Action->setCheckable(AItem->FChecked);
        AItem->FPeer->Action->setChecked(AItem->FChecked);
    }

    static void PushIcon(TMenuItem* AItem) {
        if (!AItem->FPeer)
            return;
        const TMenu* menu = AItem->GetParentMenu();
        const TCustomImageList* images = menu != nullptr ? menu->Images() : nullptr;
        AItem->FPeer->Action->setIcon(IconOf(images, AItem->FImageIndex));
    }

    // Text and icons depend on where an item sits; a subtree that moved shows its new place.
    static void RefreshTree(TMenuItem* AItem) {
        if (AItem->FPeer) {
            PushText(AItem);
            PushIcon(AItem);
        }
        for (TMenuItem* child : AItem->FItems)
            RefreshTree(child);
    }

    static void Inserted(TMenuItem* AParent, TMenuItem* AChild, std::size_t AIndex) {
        if (AChild->FPeer)
            RefreshTree(AChild);
        if (!AParent->FPeer)
            return; // realized later, with its parent
        if (AParent->FPeer->Menu == nullptr)
            MakeMenu(AParent);
        Realize(AChild);
        QAction* before =
            AIndex + 1 < AParent->FItems.size() ? AParent->FItems[AIndex + 1]->FPeer->Action : nullptr;
        AParent->FPeer->Menu->insertAction(before, AChild->FPeer->Action);
    }

    static void Removed(TMenuItem* AParent, TMenuItem* AChild) {
        if (!AParent->FPeer || AParent->FPeer->Menu == nullptr)
            return;
        if (AChild->FPeer)
            AParent->FPeer->Menu->removeAction(AChild->FPeer->Action);
        if (AParent->FItems.empty())
            AParent->FPeer->DropMenu();
    }

    static void UpdateBar(TMainMenu* AMenu) {
        if (!AMenu->FPeer || !AMenu->FPeer->Bar)
            return;
        QMenuBar* bar = AMenu->FPeer->Bar;
        QList<QAction*> wanted;
        for (TMenuItem* item : AMenu->ShownItems()) {
            Realize(item);
            wanted.append(item->FPeer->Action);
        }
        if (bar->actions() == wanted)
            return;
        // Only what changed: Qt lays the bar out again for every action taken out or put in, and a
        // merge usually adds or drops a few items at the end.
        for (QAction* action : bar->actions())
            if (!wanted.contains(action))
                bar->removeAction(action);
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            const QList<QAction*> shown = bar->actions();
            if (i < shown.size() && shown[i] == wanted[i])
                continue;
            if (shown.contains(wanted[i]))
                bar->removeAction(wanted[i]); // out of place
            const QList<QAction*> rest = bar->actions();
            bar->insertAction(i < rest.size() ? rest[i] : nullptr, wanted[i]);
        }
    }

    static QAction* ActionOf(TMenuItem* AItem) {
        if (AItem == nullptr || AItem->FRootOf != nullptr)
            return nullptr;
        Realize(AItem);
        return AItem->FPeer->Action;
    }
    static TMenuItemPeer* PeerOf(TMenuItem* AItem) { return AItem->FPeer.get(); }

    static QMenuBar* BarOf(TMainMenu* AMenu) {
        if (!AMenu->FPeer)
            AMenu->FPeer = std::make_unique<TMainMenuPeer>();
        if (!AMenu->FPeer->Bar) {
            auto* bar = new QMenuBar();
            // The window shows the bar itself, also where the desktop offers a global menu.
            bar->setNativeMenuBar(false);
            bar->setStyle(MenuBarStyle());
            AMenu->FPeer->Bar = bar;
            UpdateBar(AMenu);
        }
        return AMenu->FPeer->Bar;
    }
};

QMenuBar* MenuBarOf(TMainMenu* AMenu) {
    return AMenu != nullptr ? TMenuAccess::BarOf(AMenu) : nullptr;
}

QAction* ActionOf(TMenuItem* AItem) {
    return TMenuAccess::ActionOf(AItem);
}

QMenu* SubMenuOf(TMenuItem* AItem) {
    if (ActionOf(AItem) == nullptr)
        return nullptr;
    return TMenuAccess::PeerOf(AItem)->Menu;
}

} // namespace detail

// --- TMenuItem -----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Remove is given this item, which its parent holds, so Delete's index error cannot be raised.
TMenuItem::~TMenuItem() { // NOLINT(bugprone-exception-escape)
    Destroying();
    FActionLink.SetAction(nullptr);
    while (!FItems.empty())
        delete FItems.back(); // each leaves this item as it goes
    if (FParent != nullptr)
        FParent->Remove(this);
    FPeer.reset();
}

void TMenuItem::SetCaption(const std::string& ACaption) {
    if (ACaption == FCaption)
        return;
    FCaption = ACaption;
    detail::TMenuAccess::PushText(this);
}

void TMenuItem::SetChecked(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    detail::TMenuAccess::PushChecked(this);
}

void TMenuItem::SetEnabled(bool AEnabled) {
    if (AEnabled == FEnabled)
        return;
    FEnabled = AEnabled;
    if (FPeer)
        FPeer->Action->setEnabled(AEnabled);
}

void TMenuItem::SetVisible(bool AVisible) {
    if (AVisible == FVisible)
        return;
    FVisible = AVisible;
    if (FPeer)
        FPeer->Action->setVisible(AVisible);
}

void TMenuItem::SetGroupIndex(int AGroupIndex) {
    if (AGroupIndex == FGroupIndex)
        return;
    if (FParent != nullptr)
        VerifyGroupIndex(FParent->FItems, static_cast<std::size_t>(MenuIndex()), AGroupIndex, this);
    FGroupIndex = AGroupIndex;
    if (FParent != nullptr)
        FParent->ChildrenChanged();
}

void TMenuItem::SetHint(const std::string& AHint) {
    if (AHint == FHint)
        return;
    FHint = AHint;
    if (FPeer) {
        FPeer->Action->setToolTip(QString::fromStdString(AHint));
        FPeer->Action->setStatusTip(QString::fromStdString(AHint));
    }
}

void TMenuItem::SetImageIndex(int AImageIndex) {
    if (AImageIndex == FImageIndex)
        return;
    FImageIndex = AImageIndex;
    detail::TMenuAccess::PushIcon(this);
}

void TMenuItem::SetShortCut(TShortCut AShortCut) {
    if (AShortCut == FShortCut)
        return;
    FShortCut = AShortCut;
    detail::TMenuAccess::PushText(this);
}

void TMenuItem::SetAction(TBasicAction* AAction) {
    FActionLink.SetAction(AAction);
}

void TMenuItem::ActionChanged(const TCustomAction& AAction, TActionChange AWhat) {
    static constexpr TActionSetters<TMenuItem> setters{.Caption = &TMenuItem::SetCaption,
                                                       .Hint = &TMenuItem::SetHint,
                                                       .ImageIndex = &TMenuItem::SetImageIndex,
                                                       .Enabled = &TMenuItem::SetEnabled,
                                                       .Checked = &TMenuItem::SetChecked,
                                                       .Visible = &TMenuItem::SetVisible,
                                                       .ShortCut = &TMenuItem::SetShortCut};
    CopyActionState(*this, setters, AAction, AWhat);
}

void TMenuItem::Click() {
    // The action may destroy this item: nothing of it is touched afterwards.
    if (FActionLink.DispatchClick())
        return;
    OnClick(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (FItems.empty())
        throw EMenuError(msg::MenuIndexError);
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* AItem) const {
    // From the end: items are mostly taken away last-first (an owner destroys its components so).
    const auto it = std::find(FItems.rbegin(), FItems.rend(), AItem);
    return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
}

void TMenuItem::CheckInsert(const TMenuItem* AItem) const {
    if (AItem == nullptr)
        throw EMenuError("Cannot insert a nil menu item");
    if (AItem->FParent != nullptr || AItem->FRootOf != nullptr)
        throw EMenuError(MenuReinserted);
    for (const TMenuItem* up = this; up != nullptr; up = up->FParent)
        if (up == AItem)
            throw EMenuError(MenuInsideItself);
}

void TMenuItem::Add(TMenuItem* AItem) {
    Insert(Count(), AItem);
}

void TMenuItem::Insert(int Index, TMenuItem* AItem) {
    CheckInsert(AItem);
    if (Index < 0 || Index > Count())
        RaiseListIndexError(Index);
    const auto position = static_cast<std::size_t>(Index);
    // An item takes at least the group of the one before it, as the platform does.
    if (position > 0 && AItem->FGroupIndex < FItems[position - 1]->FGroupIndex)
        AItem->FGroupIndex = FItems[position - 1]->FGroupIndex;
    VerifyGroupIndex(FItems, position, AItem->FGroupIndex, nullptr);
    FItems.insert(FItems.begin() + Index, AItem);
    AItem->FParent = this;
    detail::TMenuAccess::Inserted(this, AItem, position);
    ChildrenChanged();
}

void TMenuItem::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        throw EMenuError(msg::MenuIndexError);
    TMenuItem* item = FItems[static_cast<std::size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
    // A parent being destroyed loses its pop-up anyway, and a sub-item being destroyed its peer.
    if (!IsDestroying())
        detail::TMenuAccess::Removed(this, item);
    if (!item->IsDestroying())
        detail::TMenuAccess::RefreshTree(item);
    ChildrenChanged();
}

void TMenuItem::Remove(TMenuItem* AItem) {
    const int index = IndexOf(AItem);
    if (index >= 0)
        Delete(index);
}

void TMenuItem::Clear() {
    while (!FItems.empty())
        delete FItems.back();
}

int TMenuItem::MenuIndex() const {
    return FParent != nullptr ? FParent->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(int AIndex) {
    if (FParent == nullptr)
        return;
    TMenuItem* parent = FParent;
    const int count = parent->Count();
    AIndex = std::clamp(AIndex, 0, count - 1);
    if (AIndex == MenuIndex())
        return;
    parent->Remove(this);
    parent->Insert(AIndex, this);
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->FParent != nullptr)
        item = item->FParent;
    return item->FRootOf;
}

TComponent* TMenuItem::GetParentComponent() const {
    if (FParent != nullptr && FParent->FRootOf != nullptr)
        return FParent->FRootOf;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* AParent) {
    if (AParent == nullptr) {
        if (FParent != nullptr)
            FParent->Remove(this);
    } else if (auto* menu = dyn_cast<TMenu>(AParent)) {
        menu->Items()->Add(this);
    } else if (auto* item = dyn_cast<TMenuItem>(AParent)) {
        item->Add(this);
    } else {
        TComponent::SetParentComponent(AParent);
    }
}

void TMenuItem::ChildrenChanged() {
    if (FRootOf != nullptr && !FRootOf->IsDestroying())
        FRootOf->TopItemsChanged();
}

// --- TMenu ---------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    FItems->FRootOf = this;
    FImageChangeLink.OnChange = [this] { ImagesChanged(); };
}

TMenu::~TMenu() {
    Destroying();
    SetImages(nullptr);
    FItems.reset();
}

void TMenu::SetImages(TCustomImageList* AImages) {
    if (LinkImages(*this, FImages, &FImageChangeLink, AImages))
        ImagesChanged();
}

void TMenu::ImagesChanged() {
    if (IsDestroying())
        return;
    detail::TMenuAccess::RefreshTree(FItems.get());
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (ImagesRemoved(FImages, AComponent, Operation))
        ImagesChanged();
}

namespace {
// The first enabled item with AShortCut in AItem's subtree (a disabled item disables its
// sub-items too).
TMenuItem* FindShortCut(TMenuItem* AItem, TShortCut AShortCut) {
    if (!AItem->Enabled())
        return nullptr;
    if (AItem->ShortCut() == AShortCut && !AItem->IsLine())
        return AItem;
    for (int i = 0; i < AItem->Count(); ++i)
        if (TMenuItem* found = FindShortCut(AItem->Items(i), AShortCut))
            return found;
    return nullptr;
}
} // namespace

std::vector<TMenuItem*> TMenu::ShortCutItems() const {
    return FItems->FItems;
}

bool TMenu::IsShortCut(TShortCut AShortCut) {
    if (AShortCut == scNone)
        return false;
    for (TMenuItem* top : ShortCutItems()) {
        if (TMenuItem* item = FindShortCut(top, AShortCut)) {
            // Clicking may destroy this menu: nothing of it is touched afterwards.
            item->Click();
            return true;
        }
    }
    return false;
}

// --- TMainMenu -----------------------------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() {
    Destroying();
    // While this menu is still whole: the host's bar drops its items.
    if (FHost != nullptr)
        FHost->Unmerge(this);
    if (FMerged != nullptr)
        Unmerge(FMerged);
    FPeer.reset();
}

void TMainMenu::Merge(TMainMenu* AMenu) {
    if (AMenu == this)
        return;
    if (AMenu == nullptr) {
        if (FMerged != nullptr)
            Unmerge(FMerged);
        return;
    }
    if (AMenu == FMerged)
        return;
    if (TMainMenu* previous = FMerged) {
        FMerged = nullptr;
        previous->FHost = nullptr;
        if (previous->FMerged != this)
            RemoveFreeNotification(previous);
    }
    if (AMenu->FHost != nullptr)
        AMenu->FHost->Unmerge(AMenu);
    FMerged = AMenu;
    AMenu->FHost = this;
    FreeNotification(AMenu);
    UpdateBar();
}

void TMainMenu::Unmerge(TMainMenu* AMenu) {
    if (AMenu == nullptr || AMenu != FMerged)
        return;
    FMerged = nullptr;
    AMenu->FHost = nullptr;
    // Merged both ways round, the two still watch each other.
    if (AMenu->FMerged != this)
        RemoveFreeNotification(AMenu);
    UpdateBar();
}

std::vector<TMenuItem*> TMainMenu::ShownItems() const {
    std::vector<TMenuItem*> shown = Items()->FItems;
    if (FMerged == nullptr)
        return shown;
    const std::vector<TMenuItem*>& merged = FMerged->Items()->FItems;
    // A group that the merged menu uses is taken from it alone.
    std::erase_if(shown, [&](const TMenuItem* own) {
        return std::any_of(merged.begin(), merged.end(),
                           [&](const TMenuItem* m) { return m->GroupIndex() == own->GroupIndex(); });
    });
    for (TMenuItem* item : merged) {
        const auto at = std::find_if(shown.begin(), shown.end(), [&](const TMenuItem* s) {
            return s->GroupIndex() > item->GroupIndex();
        });
        shown.insert(at, item);
    }
    return shown;
}

std::vector<TMenuItem*> TMainMenu::ShortCutItems() const {
    return ShownItems();
}

void TMainMenu::TopItemsChanged() {
    UpdateBar();
    if (FHost != nullptr)
        FHost->UpdateBar();
}

void TMainMenu::UpdateBar() {
    if (IsDestroying())
        return;
    detail::TMenuAccess::UpdateBar(this);
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FHost)
        FHost = nullptr;
    if (AComponent == FMerged) {
        FMerged = nullptr;
        UpdateBar();
    }
}

} // namespace vcl
