// An Authorizer for tests: allows every action unless told to refuse it, and remembers what was
// asked, so a test can check which protected action a gesture passes through.
#pragma once

#include <set>
#include <vector>

#include "source/access/Authorizer.h"

class FakeAuthorizer final : public Authorizer {
public:
    bool Authorize(AccessAction action) override {
        asked.push_back(action);
        return !refuse_all && refused.count(action) == 0;
    }

    bool AuthorizeAdministrator() override {
        ++administrator_asked;
        return !refuse_all;
    }

    bool AuthorizeSerialRecovery() override { return Authorize(AccessAction::UpdateFirmware); }

    void RefuseAll() { refuse_all = true; }

    std::vector<AccessAction> asked;
    std::set<AccessAction> refused;
    bool refuse_all = false;
    int administrator_asked = 0;
};
