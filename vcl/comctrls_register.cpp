/*
 * Enters the page, list, tree, date, progress and track bar classes in the class registry in one
 * call.
 */
#include "vcl/comctrls.h"

namespace vcl {

void RegisterComCtrlsClasses() {
    RegisterClasses({classid<TPageControl>(), classid<TTabSheet>(), classid<TListView>(),
                     classid<TListColumn>(), classid<TListItem>(), classid<TTreeView>(),
                     classid<TDateTimePicker>(), classid<TProgressBar>(), classid<TTrackBar>()});
}

} // namespace vcl
