#include "vcl/comctrls.h"

namespace vcl {

void RegisterComCtrlsClasses() {
    RegisterClasses({classid<TProgressBar>(), classid<TTrackBar>()});
}

} // namespace vcl
