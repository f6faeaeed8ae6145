#include "platform/ui/line_breaks.h"

#include <algorithm>
#include <iterator>

namespace {

enum class CharClass : std::uint8_t {
  kSpace,
  kOpening,    // brackets and quotes that open: never at a line's end
  kPhraseEnd,  // 、。！？ and closing brackets: a phrase ends after them
  kNoStart,    // never at a line's start: ASCII closers, ー, 々, small kana, the sound marks
  kHiragana,
  kKatakana,
  kIdeograph,
  kLetter,  // Latin letters and digits, of either width
  kOther,
};

struct sCodeRange {
  TextCode first;
  TextCode last;
  CharClass kind;
};

// Code page 932 ranges above ASCII, sorted; codes in no range are kOther. The kana ranges hold
// their small letters, which kSmallKana takes out.
constexpr sCodeRange kRanges[] = {
    {0xA1, 0xA1, CharClass::kPhraseEnd},  // half-width 。
    {0xA2, 0xA2, CharClass::kOpening},    // ｢
    {0xA3, 0xA4, CharClass::kPhraseEnd},  // ｣ ､
    {0xA5, 0xA5, CharClass::kNoStart},    // ･
    {0xA6, 0xA6, CharClass::kKatakana},
    {0xA7, 0xB0, CharClass::kNoStart},  // small half-width kana and ｰ
    {0xB1, 0xDD, CharClass::kKatakana},
    {0xDE, 0xDF, CharClass::kNoStart},
    {0x8140, 0x8140, CharClass::kSpace},
    {0x8141, 0x8144, CharClass::kPhraseEnd},  // 、。，．
    {0x8145, 0x8147, CharClass::kNoStart},    // ・：；
    {0x8148, 0x8149, CharClass::kPhraseEnd},  // ？！
    {0x814A, 0x814B, CharClass::kNoStart},    // ゛゜
    {0x8152, 0x8155, CharClass::kNoStart},    // ヽヾゝゞ
    {0x8158, 0x8158, CharClass::kNoStart},    // 々
    {0x815B, 0x815B, CharClass::kNoStart},    // ー
    {0x8165, 0x8165, CharClass::kOpening},    // ‘
    {0x8166, 0x8166, CharClass::kPhraseEnd},  // ’
    {0x8167, 0x8167, CharClass::kOpening},    // “
    {0x8168, 0x8168, CharClass::kPhraseEnd},  // ”
    {0x8169, 0x8169, CharClass::kOpening},    // （
    {0x816A, 0x816A, CharClass::kPhraseEnd},
    {0x816B, 0x816B, CharClass::kOpening},  // 〔
    {0x816C, 0x816C, CharClass::kPhraseEnd},
    {0x816D, 0x816D, CharClass::kOpening},  // ［
    {0x816E, 0x816E, CharClass::kPhraseEnd},
    {0x816F, 0x816F, CharClass::kOpening},  // ｛
    {0x8170, 0x8170, CharClass::kPhraseEnd},
    {0x8171, 0x8171, CharClass::kOpening},  // 〈
    {0x8172, 0x8172, CharClass::kPhraseEnd},
    {0x8173, 0x8173, CharClass::kOpening},  // 《
    {0x8174, 0x8174, CharClass::kPhraseEnd},
    {0x8175, 0x8175, CharClass::kOpening},  // 「
    {0x8176, 0x8176, CharClass::kPhraseEnd},
    {0x8177, 0x8177, CharClass::kOpening},  // 『
    {0x8178, 0x8178, CharClass::kPhraseEnd},
    {0x8179, 0x8179, CharClass::kOpening},  // 【
    {0x817A, 0x817A, CharClass::kPhraseEnd},
    {0x824F, 0x829A, CharClass::kLetter},
    {0x829F, 0x82F1, CharClass::kHiragana},
    {0x8340, 0x8396, CharClass::kKatakana},
    {0x889F, 0xFCFC, CharClass::kIdeograph},
};

// The small kana, which may not start a line.
constexpr TextCode kSmallKana[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
                                   0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E,
                                   0x8395, 0x8396};

CharClass AsciiClass(TextCode code) {
  switch (code) {
    case ' ': return CharClass::kSpace;
    case '(':
    case '[':
    case '{': return CharClass::kOpening;
    case ')':
    case ']':
    case '}':
    case ',':
    case '.':
    case ':':
    case ';':
    case '!':
    case '?': return CharClass::kNoStart;
    default: return CharClass::kLetter;  // letters, digits and the other signs hold a Latin word together
  }
}

CharClass ClassOf(TextCode code) {
  if (code < 0x80) return code >= 0x20 ? AsciiClass(code) : CharClass::kOther;
  if (std::find(std::begin(kSmallKana), std::end(kSmallKana), code) != std::end(kSmallKana)) return CharClass::kNoStart;
  const auto* range = std::upper_bound(std::begin(kRanges), std::end(kRanges), code,
                                       [](TextCode c, const sCodeRange& r) { return c < r.first; });
  if (range == std::begin(kRanges)) return CharClass::kOther;
  --range;
  return code <= range->last ? range->kind : CharClass::kOther;
}

}  // namespace

LineBreak BreakBetween(TextCode before, TextCode after) {
  const CharClass b = ClassOf(before);
  const CharClass a = ClassOf(after);
  if (b == CharClass::kSpace && a != CharClass::kSpace) return LineBreak::kPhrase;
  if (a == CharClass::kSpace || a == CharClass::kNoStart || a == CharClass::kPhraseEnd || b == CharClass::kOpening)
    return LineBreak::kLastResort;
  if (b == CharClass::kLetter && a == CharClass::kLetter) return LineBreak::kLastResort;
  // A particle after a closing bracket belongs to it: 「…」で.
  if (b == CharClass::kPhraseEnd && a != CharClass::kHiragana) return LineBreak::kPhrase;
  if (a == CharClass::kOpening) return LineBreak::kPhrase;
  // Kana give way to a new word: 設定は|環境, 「System.ini」で|行って.
  if (b == CharClass::kHiragana && a != CharClass::kHiragana) return LineBreak::kPhrase;
  return LineBreak::kAllowed;
}
