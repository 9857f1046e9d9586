#include "admin/interceptor.h"

#include "vcl/sysutils.h"
#include "vcl/typinfo.h"

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TEventInterceptor) {}
VCL_PUBLISH(TCloseEventInterceptor) {}

TEventInterceptor::TEventInterceptor(TObject* AInstance, std::string AEventName, THandlerRef AHandler,
                                     bool ACallBefore)
    : FCallBefore(ACallBefore), FInstance(AInstance), FEventName(std::move(AEventName)), FHandler(AHandler),
      // An unknown name ends construction here, before anything is installed.
      FSavedHandler(GetMethodProp(FInstance, FEventName)) {
    if (auto* component = dyn_cast<TComponent>(FInstance)) {
        FInstanceAlive = component;
        FInstanceIsComponent = true;
    }
}

TEventInterceptor::~TEventInterceptor() {
    if (FInstanceIsComponent && !FInstanceAlive)
        return;
    SetMethodProp(FInstance, FEventName, FSavedHandler);
}

TCloseEventInterceptor::TCloseEventInterceptor(TObject* AInstance, const std::string& AEventName,
                                               THandlerRef AHandler, bool ACallBefore)
    : TEventInterceptor(AInstance, AEventName, AHandler, ACallBefore) {
    // DoClose in an event of another shape would be called with arguments it does not take. The base
    // part restores the handler it read, which is the one still there.
    if (GetPropInfo(FInstance, FEventName).Signature != TCloseEvent::Signature())
        throw EPropertyError(Format("Property %s is not a close event", FEventName));
    SetMethodProp(FInstance, FEventName, MakeMethod(this, MethodCode<&TCloseEventInterceptor::DoClose>()));
}

void TCloseEventInterceptor::DoClose(TObject* /*Sender*/, TCloseAction& Action) {
    // Each step reads the fields as they stand then; after the last call nothing of this object is
    // touched, because that handler may have destroyed it.
    if (FCallBefore && FHandler.Assigned())
        TCloseEvent{FHandler}(this, Action);
    if (FSavedHandler.Assigned())
        TCloseEvent{FSavedHandler}(FInstance, Action);
    if (!FCallBefore && FHandler.Assigned())
        TCloseEvent{FHandler}(this, Action);
}

} // namespace appshell
