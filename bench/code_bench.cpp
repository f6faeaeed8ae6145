// The code language of "コードの実行" on long texts: a sum `C1 = 1 + 1 + ... + 1` and a row of
// parenthesised groups `(1) (1) ... (1)` from 100 to 100,000 terms, one evaluation after another
// (ns_term: the time of one term). The groups of a row stand apart: glued, as in "(1)(1)", the second
// "(" follows a value inside the same word and opens nothing. `CodeGrowth` times a form at 1,000 and
// at 100,000 terms in turn in every repetition (us_1000_terms_at_1000, us_1000_terms_at_100000): the
// cost must grow with the length of the text, a term of the long text taking at most twice a term of
// the short one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "play/chara_base.h"
#include "project/save_data.h"
#include "script/code.h"

namespace {

enum eForm { kSum, kGroupRow };

std::string CodeText(eForm form, int terms) {
  std::string text = form == kSum ? "C1 = 1" : "(1)";
  const char* more = form == kSum ? " + 1" : " (1)";
  for (int i = 1; i < terms; ++i) text += more;
  return text;
}

// The executing character and the common variable the sum stores in.
class cCodeRunner {
 public:
  cCodeRunner() { g_SaveData.m_Variables.assign(kCommonVarCount, 0); }

  // Nanoseconds of one evaluation; the text must run without error.
  double Run(const std::string& text, benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t ran = EvalCode(text, m_Self);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (ran != 1) state.SkipWithError("the text did not run");
    return ns;
  }

 private:
  cCharaBase m_Self;
};

void CodeText(benchmark::State& state, eForm form) {
  const int terms = static_cast<int>(state.range(0));
  const std::string text = CodeText(form, terms);
  cCodeRunner runner;
  runner.Run(text, state);  // the evaluator's room made once, as for a flow that runs it again
  double ns = 0;
  for (auto _ : state) ns += runner.Run(text, state);
  state.counters["ns_term"] = ns / static_cast<double>(state.iterations()) / terms;
}

void CodeGrowth(benchmark::State& state, eForm form) {
  constexpr int kShort = 1000;
  constexpr int kLong = 100000;
  const std::string shortText = CodeText(form, kShort);
  const std::string longText = CodeText(form, kLong);
  cCodeRunner runner;
  runner.Run(longText, state);
  double shortNs = 0;
  double longNs = 0;
  for (auto _ : state) {
    // As many terms of each.
    for (int i = 0; i < kLong / kShort; ++i) shortNs += runner.Run(shortText, state);
    longNs += runner.Run(longText, state);
  }
  const double termsEach = static_cast<double>(state.iterations()) * kLong;
  state.counters["us_1000_terms_at_1000"] = shortNs / termsEach;
  state.counters["us_1000_terms_at_100000"] = longNs / termsEach;
  state.counters["x_short"] = longNs / shortNs;
}

BENCHMARK_CAPTURE(CodeText, Sum, kSum)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CodeText, GroupRow, kGroupRow)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CodeGrowth, Sum, kSum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodeGrowth, GroupRow, kGroupRow)->Unit(benchmark::kMillisecond);

}  // namespace
