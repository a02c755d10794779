#pragma once
// What the picker is handed when it is made: the statement catalogue its lists, search and Edit
// Cell read, and the client its UDF tab's requests go through. The picker hands them on to
// its parts.
#include "catalogue/StatementCatalogue.h"
#include "service/ServiceClient.h"

#include <functional>
#include <memory>

namespace nlw {
class WizardSession;
}

namespace nlw::picker {

class WaitingServiceClient;

struct PickerServices {
    std::shared_ptr<const catalogue::StatementCatalogue> catalogue;
    std::shared_ptr<service::ServiceClient> client;
};

// The catalogue files of the data folder and a waiting client of the picker's own for the
// session: its requests never overlap, and a wait tells why the picker's request before failed.
PickerServices standardPickerServices(WizardSession& session);

// What a picker of the session that is loaded without services of its own is handed: the
// standard ones, or those installed in their place (a host or a test that brings its own).
// Installing an empty function puts the standard ones back.
PickerServices pickerServices(WizardSession& session);
void installPickerServices(std::function<PickerServices(WizardSession&)> services);

} // namespace nlw::picker
