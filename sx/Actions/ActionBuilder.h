#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// Builds the action an action text describes (the loader's load_action). Whitespace is removed,
// then macros are expanded; the grammar is in ActionTextParser.h. Parameters are floats (ranges
// "a..b" drawn now), ints, texts or nested action text, by the name's table:
//
//   Sequence, Spawn              action, action, ...      (parts that give no action are skipped)
//   DelayTime                    duration
//   ScaleTo/By, SkewTo/By        duration, x, y
//   MoveTo/By                    duration, x, y
//   RotateTo/By                  duration, angle
//   JumpTo/By                    duration, x, y, height, jumps
//   Blink                        duration, times
//   FadeTo                       duration, opacity 0..255
//   FadeIn, FadeOut              duration
//   TintTo                       duration, red, green, blue (0..255)
//   TintBy                       duration, red, green, blue (signed 16-bit)
//   Text                         duration, end value, prefix, suffix   (ActionText, whole numbers)
//   RepeatForever                action
//   Repeat                       action, times
//   EaseIn/Out/InOut             action, rate
//   BounceIn/Out/InOut, BackIn/Out/InOut, SineIn/Out/InOut   action
//   Bezier                       action, p1, p2, p3, p4
//   Animate                      duration, frame list (AnimateFrames.h)
//   RemoveSelf, Show, Hide
//
// Null, with one log line naming the text, for: an unknown name, empty text, brackets that do not
// pair up, nesting deeper than 64, a wrapper whose inner action is missing or of the wrong kind (a
// repeat or an easing of an endless action, an easing of an instant one), a sequence or spawn
// with no part, and an Animate that finds no frame. Repeats may run 100,000 cycles in all, nested
// ones counted times the repeats around them; past that they are cut down, logged. A missing
// numeric parameter reads as 0, a missing text as "".
IntrusivePtr<eng::Action> buildAction(const std::string& text);

}  // namespace sx
