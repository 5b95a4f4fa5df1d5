#pragma once

namespace tobrix {

class TComponent;
class TCustomDXDraw;

/// The display that a component placed beside it on the same owner (a form) draws with
/// when none is named: the owner's one display, or none when the owner has no display,
/// or more than one.
TCustomDXDraw* OwnerDisplay(const TComponent& component);

} // namespace tobrix
