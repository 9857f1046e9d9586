// The mistakes a view's registration can hold, found before its command is built and named with the
// view's caption and class, so that neither the user nor the developer has to guess which view it is.
#pragma once

#include "admin/viewinfo.h"

namespace vcl {
class TCustomForm;
class TToolBar;
} // namespace vcl

namespace appshell {

// What the main window offers the view commands: the number of top items of its main menu (-1
// when it has no main menu) and of pictures in the image list the commands show pictures from, the
// tool bar's or else the main menu's (-1 when it has none).
struct TCommandPlaces {
    int TopItems = -1;
    int Images = -1;
};

// The first tool bar among AMainForm's components, which the view commands use; null for none.
vcl::TToolBar* FirstToolBarOf(const vcl::TCustomForm& AMainForm);

// The places of AMainForm, whose tool bar (the first, which the commands use) is AToolBar or null.
TCommandPlaces CommandPlacesOf(const vcl::TCustomForm& AMainForm, const vcl::TToolBar* AToolBar);

// Raises, for the first mistake of AView, the platform's exception of its kind with a message in
// Korean that begins with the view's caption and class: a class that is not registered
// (EClassNotFound) or not a form class (EInvalidOperation) and, where APlaces is given, a menu index
// with no top item (EListError; EMenuError when the menu has no top item at all) and an image index
// other than -1 beyond the image list (EListError). A main window without a main menu takes any
// menu index (its commands are reached through the tool bar), and one without an image list any
// image index.
void CheckViewRegistration(const TViewInfo& AView, const TCommandPlaces* APlaces);

} // namespace appshell
