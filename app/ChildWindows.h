#pragma once

namespace ward {

// Dynamic properties by which the frame and its child windows tell each
// other about a window's life:
// - on the frame's sub-window of a child window that has closed and waits
//   for its deletion (it is no longer found by name);
inline constexpr char kClosingWindowProperty[] = "wardClosingWindow";
// - on a child window: the sub-window that was in front when it opened, to
//   which the front returns when it closes.
inline constexpr char kOpenerProperty[] = "wardOpenerWindow";

} // namespace ward
