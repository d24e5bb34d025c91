#pragma once

namespace engine {

// How a looping tween starts its next round.
enum class LoopType {
    Restart,     // jump back to the start value
    Yoyo,        // play backwards, then forwards again
    Incremental, // continue from the end value by the same change (sequences restart)
};

// How a rotation tween travels between the start and end angles.
enum class RotateMode {
    Fast,          // shortest way (quaternion slerp), never more than 180 degrees
    FastBeyond360, // Euler angles interpolated as given, so -720 spins twice
};

// The curve through a path's points.
enum class PathType {
    Linear, // straight segments, full 3D
};

} // namespace engine
