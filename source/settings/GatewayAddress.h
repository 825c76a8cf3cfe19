// What the "IP Address" field of the connection settings accepts: a full IPv4 address or a host
// name. A partial address ("192.168.1", "10.0.0.") is neither; resolvers would read "192.168.1"
// as 192.168.0.1 and connect somewhere the operator never meant.
#pragma once

#include <string>
#include <string_view>

bool IsGatewayAddress(std::string_view text);

// Why the text was refused, for the operator.
std::string RefusedAddressText(std::string_view text);
