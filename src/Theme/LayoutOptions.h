#pragma once

namespace Tarnwick::Theme {

// How an element is placed in the space its parent gives it on one axis.
class LayoutOptions {
public:
    enum class Alignment { Start, Center, End, Fill };

    constexpr LayoutOptions() = default;
    constexpr LayoutOptions(Alignment alignment, bool expands)
        : alignment_(alignment)
        , expands_(expands) {}

    // The named options.
    static constexpr LayoutOptions Start() { return {Alignment::Start, false}; }
    static constexpr LayoutOptions Center() { return {Alignment::Center, false}; }
    static constexpr LayoutOptions End() { return {Alignment::End, false}; }
    static constexpr LayoutOptions Fill() { return {Alignment::Fill, false}; }

    Alignment Align() const { return alignment_; }
    bool Expands() const { return expands_; }

    bool operator==(const LayoutOptions&) const = default;

private:
    Alignment alignment_ = Alignment::Fill;
    bool expands_ = false;
};

} // namespace Tarnwick::Theme
