// The sizes the log's text steps through when it is made larger or smaller,
// in points, as a word processor offers them: a point at a time while small,
// more as they grow.
#pragma once

namespace gadak {

constexpr int kSmallestTextSize = 6;
constexpr int kLargestTextSize = 48;

// The next step above `points` (below it), which need not be a step; the
// largest (smallest) step from there on.
int LargerTextSize(int points);
int SmallerTextSize(int points);

}  // namespace gadak
