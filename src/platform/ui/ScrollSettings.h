// ScrollSettings: how a scroll area moves: which axes, what happens at the content's edges, and how a
// released fling slows down. Plain values, set by whoever lays out the scroll area; any thread.
#pragma once

namespace hp::ui {

enum class MovementType {
    Unrestricted,  // the content may leave the view for good
    Elastic,       // the content may be pulled past its edges and springs back when released
    Clamped,       // the content stops at its edges
};

struct ScrollSettings {
    bool Horizontal = true;
    bool Vertical = true;
    MovementType Movement = MovementType::Elastic;
    // Seconds the spring takes, roughly, to bring an over-pulled content back (Elastic only).
    float Elasticity = 0.1f;
    bool Inertia = true;
    // Share of the velocity left after one second of free motion: 0 stops at once, 1 never slows down.
    float DecelerationRate = 0.135f;
    // The velocity measured while dragging is the content's movement per second times this; nested areas
    // use 1 / 0.3 so that a fling runs about 3.3 times as fast as the finger moved.
    float FlingScale = 1.0f;
};

}  // namespace hp::ui
