#include "vcl/comctrls.h"

namespace vcl {

void RegisterComCtrlsClasses() {
    RegisterClasses({classid<TDateTimePicker>(), classid<TProgressBar>(), classid<TTrackBar>()});
}

} // namespace vcl
