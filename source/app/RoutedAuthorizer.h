// The one authorizer every window and button of the console asks.
#pragma once

#include "source/access/Authorizer.h"

// Passes each request to access control, or to a stand-in put between them (a test's recorder).
class RoutedAuthorizer final : public Authorizer {
public:
    explicit RoutedAuthorizer(Authorizer& access) : access_(access) {}
    void Route(Authorizer* target) { target_ = target; }
    bool Authorize(AccessAction action) override { return Target().Authorize(action); }
    bool AuthorizeAdministrator() override { return Target().AuthorizeAdministrator(); }
    bool AuthorizeSerialRecovery() override { return Target().AuthorizeSerialRecovery(); }

private:
    Authorizer& Target() { return target_ != nullptr ? *target_ : access_; }

    Authorizer& access_;
    Authorizer* target_ = nullptr;
};
