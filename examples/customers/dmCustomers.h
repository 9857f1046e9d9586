// The register's data for the whole program: the one open data file, shared by the register view
// and the new-customer dialog, and who wants to hear of a customer added.
#pragma once

#include "customerdb.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace customers {

// The program's application id: it names its credential store (~/.config/customers/credentials)
// and its data folder (~/.local/share/customers/).
inline constexpr std::string_view ApplicationId = "org.example.customers";

class TCustomerData {
public:
    // The data file, opened at DataFilePath(ApplicationId) on first use. ECustomerError when it
    // cannot be (the form that asked for it then fails to open, with the message).
    TCustomerStore& Store();
    // Stores a new customer and tells the listeners; returns it with its Id.
    TCustomer Add(const TCustomer& ACustomer);

    // AOnAdded runs for every customer added from now on until RemoveListener(AKey).
    void AddListener(const void* AKey, std::function<void(const TCustomer&)> AOnAdded);
    void RemoveListener(const void* AKey);

private:
    std::unique_ptr<TCustomerStore> FStore;
    std::vector<std::pair<const void*, std::function<void(const TCustomer&)>>> FListeners;
};

// Between the module's initialisation and its finalisation (which closes the file).
TCustomerData& CustomerData();

void dmCustomers_Initialize();
void dmCustomers_Finalize();

} // namespace customers
