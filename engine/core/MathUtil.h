#pragma once

namespace engine {

// Nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2), as .NET's
// Math.Round does.
double RoundHalfEven(double value);
// RoundHalfEven as an int; saturates outside the int range, NaN gives 0.
int RoundToInt(double value);
int RoundToInt(float value);

// Unlike std::clamp, min > max is allowed and gives min.
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
// t is clamped to 0 ... 1.
float Lerp(float a, float b, float t);
// Where value lies between a and b, clamped to 0 ... 1; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Equal up to a relative error of 1e-6 of the larger magnitude.
bool Approximately(float a, float b);
// Steps from current toward target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);

} // namespace engine
