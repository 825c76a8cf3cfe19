// Pictures of the tree nodes, port buttons, group buttons and time-out buttons, drawn once.
#pragma once

class QIcon;

namespace image_lists {
const QIcon& TreeImage(int index);         // "Resource Tree Images", 0..8
const QIcon& PortButtonImage(int index);   // "Port Button BMPs", 0..5
const QIcon& GroupButtonImage(int index);  // "Group Button BMPs", 0..3
const QIcon& TimeoutImage();               // "Timeout Image List"
}  // namespace image_lists
