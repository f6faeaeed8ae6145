#pragma once
// Where a line of dialog text may break, as a reader of Japanese expects it: after a space or a
// closing mark, before an opening bracket, and where kana give way to a new word; never before a
// mark that may not start a line (。、」ー small kana) nor after an opening bracket.
#include <cstdint>

// A character as the dialog font draws it: a byte, or a double-byte character as lead << 8 | trail.
using TextCode = std::uint16_t;

// Better breaks rank higher. A line is broken at the best it can reach: kPhrase at a word's or
// phrase's end, kAllowed where the marks allow it (inside a word of kanji or kana), kLastResort
// anywhere else (inside a Latin word, or against the rules of the marks) when nothing better fits.
enum class LineBreak : std::uint8_t { kLastResort, kAllowed, kPhrase };

// How the line may break between before and after, two neighbouring characters.
LineBreak BreakBetween(TextCode before, TextCode after);
