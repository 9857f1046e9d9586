// The main menu: merging another main menu into it, and the menu bar widget that shows both.
#include "vcl/menus.h"
#include "vcl/menus_p.h"
#include "vcl/qtbridge_p.h"

#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <memory>
#include <vector>

namespace vcl {

VCL_PUBLISH(TMainMenu) {}

// --- The Qt side ---------------------------------------------------------------------------------

namespace detail {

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

// The menu bar's way into main menus: the bar shows a main menu's items with the merged menu's.
class TMenuBarAccess {
public:
    static void UpdateBar(TMainMenu* AMenu) {
        if (!AMenu->FPeer || !AMenu->FPeer->Bar)
            return;
        QMenuBar* bar = AMenu->FPeer->Bar;
        QList<QAction*> wanted;
        for (TMenuItem* item : AMenu->ShownItems())
            wanted.append(ActionOf(item));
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
    return AMenu != nullptr ? TMenuBarAccess::BarOf(AMenu) : nullptr;
}

} // namespace detail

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
    detail::TMenuBarAccess::UpdateBar(this);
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
