#include "platform/tween/SmoothDamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace hp::tween {
namespace {

template <std::size_t N>
using Values = std::array<float, N>;

template <std::size_t N>
float Dot(const Values<N>& a, const Values<N>& b) {
    float sum = 0;
    for (std::size_t i = 0; i < N; ++i) sum += a[i] * b[i];
    return sum;
}

// One spring step for every axis at once. The change still to go is shortened to what the maximum speed
// allows over one smooth time, which is what caps the speed: the spring's steady speed towards a target
// held that far ahead is exactly the maximum.
template <std::size_t N>
Values<N> Step(const Values<N>& current, const Values<N>& goal, Values<N>& velocity, float smoothTime, float maxSpeed,
               float deltaTime) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    // A polynomial stand-in for exp(−omega · dt), accurate for the step lengths a game sees and never
    // above 1, so a long step cannot make the spring grow.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Values<N> change;
    for (std::size_t i = 0; i < N; ++i) change[i] = current[i] - goal[i];
    const float maxChange = maxSpeed * smoothTime;
    const float length = std::sqrt(Dot(change, change));
    if (length > maxChange) {
        const float shorten = maxChange / length;
        for (float& c : change) c *= shorten;
    }

    Values<N> output;
    for (std::size_t i = 0; i < N; ++i) {
        const float target = current[i] - change[i];
        const float temp = (velocity[i] + omega * change[i]) * deltaTime;
        velocity[i] = (velocity[i] - omega * temp) * decay;
        output[i] = target + (change[i] + temp) * decay;
    }

    // The spring may not carry the value past the goal it was heading for.
    Values<N> toGoal, beyond;
    for (std::size_t i = 0; i < N; ++i) {
        toGoal[i] = goal[i] - current[i];
        beyond[i] = output[i] - goal[i];
    }
    if (Dot(toGoal, beyond) > 0) {
        output = goal;
        velocity.fill(0);
    }
    return output;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    Values<1> v{velocity};
    const Values<1> out = Step<1>({current}, {target}, v, smoothTime, maxSpeed, deltaTime);
    velocity = v[0];
    return out[0];
}

gfx::Vector2 SmoothDamp(gfx::Vector2 current, gfx::Vector2 target, gfx::Vector2& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    Values<2> v{velocity.x, velocity.y};
    const Values<2> out = Step<2>({current.x, current.y}, {target.x, target.y}, v, smoothTime, maxSpeed, deltaTime);
    velocity = {v[0], v[1]};
    return {out[0], out[1]};
}

gfx::Vector3 SmoothDamp(gfx::Vector3 current, gfx::Vector3 target, gfx::Vector3& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    Values<3> v{velocity.x, velocity.y, velocity.z};
    const Values<3> out =
        Step<3>({current.x, current.y, current.z}, {target.x, target.y, target.z}, v, smoothTime, maxSpeed, deltaTime);
    velocity = {v[0], v[1], v[2]};
    return {out[0], out[1], out[2]};
}

}  // namespace hp::tween
