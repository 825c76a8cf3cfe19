// The single gate every protected operator action passes before it runs. Until passwords are
// managed by the console, every action may run.
#pragma once

#include <functional>

class TPasswordRequiredForm final {
public:
    // True when the action (access_action::k...) may run now.
    static bool Authorize(int action);

    // Lets the access-control window take over the decision; tests install refusals here.
    using Authorizer = std::function<bool(int action)>;
    static void SetAuthorizer(Authorizer authorizer);
};
