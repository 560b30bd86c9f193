#pragma once

// What a knob picture promises the look-and-feel that turns it (tools/artgen
// draws them from these numbers): the picture is square and points to
// 12 o'clock at rest; apart from its two marks (the pointer on the cap and the
// index mark on the skirt, both straight up from the centre) it is
// point-symmetric about its centre. So the knob without its marks can be made
// from the picture itself, and drawn over a mark that gives way to the value
// text shown on the knob.
// Lengths are fractions of the picture's width.
namespace KnobArt
{
// The knurled skirt: the edge of the knob's opaque body.
inline constexpr float skirtRadius = 0.43f;
// The cap standing on the skirt; the pointer lies on it, the index mark beyond it.
inline constexpr float capRadius = 0.372f;
// The marks lie within this radius, and the picture is opaque out to it.
inline constexpr float marksRadius = 0.424f;

// A mark: a bar with round ends along the radius, from `inner` to `outer`.
struct Mark
{
    float inner, outer, halfWidth;
};
inline constexpr Mark pointer { 0.215f, 0.32f, 0.017f };
inline constexpr Mark indexMark { 0.386f, 0.422f, 0.012f };
// The pointer's shadow falls this far towards the centre (at rest: down).
inline constexpr float pointerShadowDrop = 0.004f;

static_assert (capRadius < marksRadius && marksRadius < skirtRadius, "the marks reach onto the skirt, not past it");
static_assert (pointer.outer < capRadius && capRadius < indexMark.inner && indexMark.outer <= marksRadius,
               "the pointer on the cap, the index mark on the skirt");
} // namespace KnobArt
