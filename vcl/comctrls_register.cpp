#include "vcl/comctrls.h"

namespace vcl {

void RegisterComCtrlsClasses() {
    RegisterClasses({classid<TPageControl>(), classid<TTabSheet>(), classid<TDateTimePicker>(),
                     classid<TProgressBar>(), classid<TTrackBar>()});
}

} // namespace vcl
