/*
 * Holds one view's registration against the class registry and against two counts taken from the
 * main window, and raises an exception at the first mismatch. FirstToolBarOf finds the tool bar,
 * CommandPlacesOf reduces it and the menu to counts, and CheckViewRegistration reads nothing else
 * of the window, so one set of places can serve many views. A count of -1 switches its check off,
 * while 0 leaves no index that fits.
 */
#include "admin/viewcheck.h"

#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"
#include "vcl/menus.h"

#include <string>

namespace appshell {

using namespace vcl;

namespace {

// "2개(0부터 1까지)": how many there are, and the positions that name them.
std::string Positions(int ACount) {
    // Callers handle 0 themselves and skip -1, since a count of 0 would print a range ending at
    // -1.
    if (ACount == 1)
        return "1개(0)";
    return Format("%d개(0부터 %d까지)", ACount, ACount - 1);
}

std::string ViewPrefix(const TViewInfo& AView) {
    return Format("작업폼 \"%s\"(%s): ", AView.Caption, AView.FormClassName);
}

} // namespace

TToolBar* FirstToolBarOf(const TCustomForm& AMainForm) {
    for (int i = 0; i < AMainForm.ComponentCount(); ++i)
        if (auto* toolBar = dyn_cast<TToolBar>(AMainForm.Components(i)))
            return toolBar;
    return nullptr;
}

TCommandPlaces CommandPlacesOf(const TCustomForm& AMainForm, const TToolBar* AToolBar) {
    TCommandPlaces places;
    const TMainMenu* menu = AMainForm.Menu();
    if (menu != nullptr)
        places.TopItems = menu->Items()->Count();
    const TCustomImageList* images = AToolBar != nullptr ? AToolBar->Images() : nullptr;
    // Reached with no tool bar and also with one that has no image list.
    if (images == nullptr && menu != nullptr)
        images = menu->Images();
    if (images != nullptr)
        places.Images = images->Count();
    return places;
}

void CheckViewRegistration(const TViewInfo& AView, const TCommandPlaces* APlaces) {
    const TClass cls = GetClass(AView.FormClassName);
    if (cls == nullptr)
        throw EClassNotFound(ViewPrefix(AView) +
                             Format("클래스 %s이(가) 등록되어 있지 않습니다.", AView.FormClassName));
    if (!cls->InheritsFrom(classid<TCustomForm>()))
        throw EInvalidOperation(
            ViewPrefix(AView) +
            Format("%s은(는) 폼 클래스가 아닙니다. 작업폼의 클래스는 TForm에서 파생해야 합니다.",
                   cls->ClassName()));
    // Without places only the class has been checked, and the indexes pass unseen.
    if (APlaces == nullptr)
        return;

    const int menuIndex = AView.MenuIndex;
    if (APlaces->TopItems == 0)
        throw EMenuError(ViewPrefix(AView) +
                         Format("RegisterView의 메뉴 위치 %d에 해당하는 주 창의 최상위 메뉴 항목이 없습니다. "
                                "주 창의 메뉴에는 최상위 항목이 하나도 없습니다.",
                                menuIndex));
    // With 3 top items, 0 to 2 pass; -1 and 3 raise, quoting "3개(0부터 2까지)".
    if (APlaces->TopItems > 0 && (menuIndex < 0 || menuIndex >= APlaces->TopItems))
        throw EListError(ViewPrefix(AView) +
                         Format("RegisterView의 메뉴 위치 %d에 해당하는 주 창의 최상위 메뉴 항목이 없습니다. "
                                "최상위 항목은 %s입니다.",
                                menuIndex, Positions(APlaces->TopItems)));

    // Only -1 means no picture; another index outside the list would give a button without one.
    const int imageIndex = AView.ImageIndex;
    // With 4 pictures, -1 to 3 pass, while -2 and 4 raise. An empty list still accepts -1.
    if (APlaces->Images >= 0 && imageIndex != -1 && (imageIndex < 0 || imageIndex >= APlaces->Images)) {
        const std::string pictures = APlaces->Images == 0
                                         ? std::string("이미지 목록에는 그림이 하나도 없습니다")
                                         : "그림은 " + Positions(APlaces->Images) + "입니다";
        throw EListError(
            ViewPrefix(AView) +
            Format("RegisterView의 그림 번호 %d에 해당하는 그림이 주 창의 이미지 목록에 없습니다. "
                   "%s. 그림이 없는 명령은 -1입니다.",
                   imageIndex, pictures));
    }
}

} // namespace appshell
