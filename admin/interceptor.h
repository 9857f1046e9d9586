// Chaining an extra handler onto a published event of an existing object, named at run time.
#pragma once

#include "vcl/classes.h"
#include "vcl/system.h"

#include <string>

namespace appshell {

// Saves the handler that the named event holds and writes it back when destroyed. Installs nothing.
// A plain object with one owner; the intercepted object must outlive it, and interceptors on the
// same event are destroyed newest first, since each restore is unconditional.
class TEventInterceptor : public vcl::TObject {
    VCL_CLASS(TEventInterceptor, vcl::TObject)
public:
    // AInstance is not owned. Raises EPropertyError "Property %s does not exist" when AInstance has
    // no published property AEventName; the event is then left untouched.
    TEventInterceptor(vcl::TObject* AInstance, std::string AEventName, vcl::THandlerRef AHandler,
                      bool ACallBefore);
    // Writes the saved handler back into the event, whatever the event holds now (nothing, when
    // the intercepted component has been destroyed meanwhile).
    ~TEventInterceptor() override;

protected:
    bool FCallBefore = false;
    vcl::TObject* FInstance;
    std::string FEventName;
    vcl::THandlerRef FHandler;
    vcl::THandlerRef FSavedHandler;
    // Watches FInstance when it is a component, so that a restore into an object that has already
    // gone is skipped instead of writing into freed memory.
    vcl::TComponentRef<vcl::TComponent> FInstanceAlive;
    bool FInstanceIsComponent = false;
};

// Installs DoClose into a close event and calls from there the saved handler and the extra one.
class TCloseEventInterceptor : public TEventInterceptor {
    VCL_CLASS(TCloseEventInterceptor, TEventInterceptor)
public:
    TCloseEventInterceptor(vcl::TObject* AInstance, const std::string& AEventName, vcl::THandlerRef AHandler,
                           bool ACallBefore);

    // The extra handler gets this interceptor as Sender, the saved handler the intercepted object;
    // both share Action. In after-mode the extra handler may destroy the interceptor: nothing of it
    // is read after that call.
    void DoClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
};

} // namespace appshell
