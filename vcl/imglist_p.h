// Private: the Qt side of image lists, for menus, tool bars and tests.
#pragma once

#include "vcl/imglist.h"

#include <QIcon>

namespace vcl::detail {

// The icon of picture AIndex of AList; a null icon when AList is null or AIndex is not one of
// its pictures (-1, "no image", included).
QIcon IconOf(const TCustomImageList* AList, int AIndex);

} // namespace vcl::detail
