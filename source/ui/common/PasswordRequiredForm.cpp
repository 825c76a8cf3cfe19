// Default gate: everything passes unless an authorizer was installed.
#include "source/ui/common/PasswordRequiredForm.h"

#include <utility>

namespace {
// A function-local static: built on first use, shared by every call, and empty until SetAuthorizer
// stores one.
TPasswordRequiredForm::Authorizer& CurrentAuthorizer() {
    static TPasswordRequiredForm::Authorizer authorizer;
    return authorizer;
}
}  // namespace

bool TPasswordRequiredForm::Authorize(int action) {
    const auto& authorizer = CurrentAuthorizer();
    // An empty authorizer lets every action run; installing an empty function restores that.
    return authorizer ? authorizer(action) : true;
}

void TPasswordRequiredForm::SetAuthorizer(Authorizer authorizer) {
    CurrentAuthorizer() = std::move(authorizer);
}
