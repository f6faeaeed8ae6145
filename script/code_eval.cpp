// The entry of the code language and its first stage: parentheses and function calls are evaluated
// and replaced by their values in the text until a flat statement is left.
#include <charconv>
#include <string>
#include <string_view>

#include "platform/host/text_codec.h"
#include "platform/services/boxes.h"
#include "play/chara_base.h"
#include "play/flow_runner.h"
#include "script/code.h"
#include "script/condition_parts.h"

namespace {

// Parentheses nested deeper than this end the text as an error: each level is a recursion of the
// evaluator, and a damaged or hostile text must not run the stack out.
constexpr int kMaxParenDepth = 64;

constexpr std::size_t kNone = std::string::npos;

// The flat statements being written, one after the other for the texts open in the recursion: each
// owns the end of the buffer from where it started, and gives it back when it returns. A value takes
// the place of its parenthesis as the statement is written, so a text is read once however many
// parentheses it has. The room is kept from evaluation to evaluation.
thread_local std::string t_Flat;

std::int32_t Parens(std::string_view text, cCharaBase& self, int depth);

void AppendDecimal(std::string& s, std::int32_t value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  s.append(digits, end);
}

// The ")" that closes the "(" just before from, or kNone when the text ends first.
std::size_t FindPartner(std::string_view s, std::size_t from) {
  int depth = 0;
  for (std::size_t j = from; j < s.size(); ++j) {
    if (s[j] == '(') {
      ++depth;
    } else if (s[j] == ')') {
      if (depth == 0) return j;
      --depth;
    }
  }
  return kNone;
}

// The call of function name whose "(" is at open: its arguments are evaluated as they close, empty
// ones skipped. The closing ")" and the value, or kNone after an error.
std::size_t EvalCall(std::string_view s, std::size_t open, const char* name, cCharaBase& self, int depth,
                     std::int32_t& value) {
  std::int32_t args[2] = {0, 0};
  int count = 0;
  int nesting = 0;
  std::size_t argStart = open + 1;
  for (std::size_t j = open + 1; j < s.size(); ++j) {
    const char c = s[j];
    if (c == '(') {
      ++nesting;
    } else if (c == ')' && nesting > 0) {
      --nesting;
    } else if (nesting == 0 && (c == ',' || c == ')')) {
      if (j > argStart) {
        const std::int32_t v = Parens(s.substr(argStart, j - argStart), self, depth + 1);
        if (count < 2) args[count] = v;
        ++count;
      }
      argStart = j + 1;
      if (c != ')') continue;
      if (count != 2) {
        ErrMesBox(SJ("関数 %s の引数が不正です！").c_str(), name);
        g_CodeError = 1;
        return kNone;
      }
      value = RandomBetween(args[0], args[1]);
      return j;
    }
  }
  ErrMesBox(SJ("関数 %s で\")\"が見つかりません！").c_str(), name);
  g_CodeError = 1;
  return kNone;
}

// The function a name stands for, or null.
const char* FunctionNamed(std::string_view name) {
  for (const char* f : CodeFunctionNames)
    if (name == f) return f;
  return nullptr;
}

// Writes the flat statement of text at the end of flat: the text as it stands with each parenthesis
// that opens a word, and each call, replaced by its value in decimal. False after an error that
// ends the text.
bool Flatten(std::string_view text, cCharaBase& self, int depth, std::string& flat) {
  std::size_t word = flat.size();  // where the current word starts in flat
  // The first "(" of the current word once met, and the function the word up to it names: only
  // that "(" may open a call, and once a value stands at the word's start no name is a function.
  std::size_t nameEnd = kNone;
  const char* function = nullptr;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ') {
      flat += c;
      word = flat.size();
      nameEnd = kNone;
      ++i;
      continue;
    }
    if (c != '(') {
      flat += c;
      ++i;
      continue;
    }
    if (flat.size() == word) {
      const std::size_t partner = FindPartner(text, i + 1);
      if (partner == kNone) {
        ErrMesBox("%s", SJ("\")\"が見つかりません！").c_str());
        g_CodeError = 1;
        return false;
      }
      const std::int32_t value = Parens(text.substr(i + 1, partner - i - 1), self, depth + 1);
      AppendDecimal(flat, value);
      i = partner + 1;
      continue;
    }
    if (nameEnd == kNone) {
      nameEnd = flat.size();
      function = FunctionNamed(std::string_view(flat).substr(word, nameEnd - word));
    }
    // A "(" inside a word that names no function stays in the statement as it is.
    if (function == nullptr) {
      flat += c;
      ++i;
      continue;
    }
    std::int32_t value = 0;
    const std::size_t close = EvalCall(text, i, function, self, depth, value);
    if (close == kNone) return false;
    flat.resize(word);
    AppendDecimal(flat, value);
    nameEnd = kNone;
    i = close + 1;
  }
  return true;
}

std::int32_t Parens(std::string_view text, cCharaBase& self, int depth) {
  if (depth > kMaxParenDepth) {
    g_CodeError = 1;
    return 0;
  }
  // A text without parentheses is a statement already.
  if (text.find('(') == std::string_view::npos) return EvalCodeStatement(text, self);
  std::string& flat = t_Flat;
  const std::size_t base = flat.size();
  std::int32_t value = 0;
  if (Flatten(text, self, depth, flat)) value = EvalCodeStatement(std::string_view(flat).substr(base), self);
  flat.resize(base);
  return value;
}

}  // namespace

// The text is a C string to its writer: a zero inside it ends it.
std::int32_t EvalCodeParens(const std::string& text, cCharaBase& self) {
  return Parens(std::string_view(text).substr(0, text.find('\0')), self, 0);
}

std::int32_t EvalCode(const std::string& text, cCharaBase& self) {
  g_CodeError = 0;
  const std::int32_t hp = self.m_Hp;
  const std::int32_t sp = self.m_Sp;
  EvalCodeParens(text, self);
  if (g_CodeError != 0) return 0;
  // Only the executing character shows what its own code changed.
  if (self.m_Hp != hp)
    self.StartHPGauge(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(self.m_Hp) - static_cast<std::uint32_t>(hp)));
  if (self.m_Sp != sp)
    self.StartSPGauge(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(self.m_Sp) - static_cast<std::uint32_t>(sp)));
  return 1;
}
