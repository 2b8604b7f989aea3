#pragma once
// Where a laid-out text goes inside its item, shared by the painters of
// plain and HTML text so both place their lines alike.

namespace lodrix {

// The offset that places an extent inside a room by a justification
// (0 start, 1 centre, 2 end); negative when the extent is the larger.
inline double justified(double room, double extent, double justification)
{
    if (int(justification) == 1)
        return (room - extent) / 2;
    if (int(justification) == 2)
        return room - extent;
    return 0;
}

}  // namespace lodrix
