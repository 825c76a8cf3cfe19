// Compares the console's device mirror with the simulator's own state (its control-port dump) for
// the variables the console shows: ports, names, groups and group sets, destinations, resources,
// macros and the command sources' sequence numbers.
#pragma once

#include <QJsonObject>
#include <string>
#include <vector>

class DeviceMirror;

namespace integration {

// One line per difference ("radio_name[4]: mirror \"Blaze\", gateway \"Sheriff\""); empty when
// the mirror agrees.
std::vector<std::string> MirrorDifferences(const DeviceMirror& mirror, const QJsonObject& gateway);

}  // namespace integration
