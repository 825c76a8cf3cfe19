// The message shown when the link cannot be opened. The first line names the port as the
// operator chose it ("Unable to open COM1"); what follows says why, in terms the operator can act
// on: who may use serial ports, which devices are present, who holds a busy one.
#pragma once

#include <string>
#include <vector>

#include "source/link/LinkPort.h"

// location: the COM port name or TCP address; ports_present: the serial ports present as the
// connection window lists them; user_name: who is to be added to the serial ports' group (empty
// for the placeholder "USER").
std::string OpenFailureText(const std::string& location, const LinkPortOpenFailure& failure,
                            const std::vector<std::string>& ports_present,
                            const std::string& user_name);

// The login name of this process's user, empty when the environment does not say.
std::string LoginName();
