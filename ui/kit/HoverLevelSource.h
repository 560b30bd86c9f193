#pragma once

namespace Tobrek::ui
{
// A control that eases its own hover highlight and lets its look-and-feel read
// the current level (0 = none, 1 = full). Keeps look-and-feels free of editor types.
class HoverLevelSource
{
public:
    virtual ~HoverLevelSource() = default;
    virtual float getHoverLevel() const noexcept = 0;
};
} // namespace Tobrek::ui
