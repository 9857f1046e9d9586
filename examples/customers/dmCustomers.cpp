#include "dmCustomers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace customers {

namespace {

std::unique_ptr<TCustomerData> Data;

// APPSHELL_CUSTOMERS_SAVE_STOP_AFTER=N, for the whole-program tests that kill the program inside a
// save: every write stops after its Nth statement, says so on standard error and waits there until
// the process is killed.
TCustomerStore::TStepHook StopHookFromEnvironment() {
    const char* value = std::getenv("APPSHELL_CUSTOMERS_SAVE_STOP_AFTER");
    if (value == nullptr || *value == '\0')
        return {};
    const long stop = std::strtol(value, nullptr, 10);
    if (stop <= 0)
        return {};
    return [stop](int AStep, std::string_view AWhat) {
        if (AStep != stop)
            return;
        std::fprintf(stderr, "customers: save stopped after step %d %.*s\n", AStep,
                     static_cast<int>(AWhat.size()), AWhat.data());
        std::fflush(stderr);
        for (;;) {
            timespec pause{1, 0};
            ::nanosleep(&pause, nullptr);
        }
    };
}

} // namespace

TCustomerStore& TCustomerData::Store() {
    if (!FStore) {
        FStore = std::make_unique<TCustomerStore>(DataFilePath(ApplicationId));
        FStore->SetStepHook(StopHookFromEnvironment());
    }
    return *FStore;
}

TCustomer TCustomerData::Add(const TCustomer& ACustomer) {
    TCustomer added = Store().Add(ACustomer);
    // A listener may remove itself or another while it runs: each is looked up again by its key.
    std::vector<const void*> keys;
    keys.reserve(FListeners.size());
    for (const auto& entry : FListeners)
        keys.push_back(entry.first);
    for (const void* key : keys) {
        const auto it = std::find_if(FListeners.begin(), FListeners.end(),
                                     [key](const auto& AEntry) { return AEntry.first == key; });
        if (it != FListeners.end()) {
            const auto onAdded = it->second;
            onAdded(added);
        }
    }
    return added;
}

void TCustomerData::AddListener(const void* AKey, std::function<void(const TCustomer&)> AOnAdded) {
    FListeners.emplace_back(AKey, std::move(AOnAdded));
}

void TCustomerData::RemoveListener(const void* AKey) {
    std::erase_if(FListeners, [AKey](const auto& AEntry) { return AEntry.first == AKey; });
}

TCustomerData& CustomerData() {
    return *Data;
}

void dmCustomers_Initialize() {
    Data = std::make_unique<TCustomerData>();
}

void dmCustomers_Finalize() {
    Data.reset();
}

} // namespace customers
