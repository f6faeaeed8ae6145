#!/usr/bin/env bash
# Runs a build folder's tests on a few cores crowded three times over, round after round, to find
# the tests whose verdict depends on how fast their threads and processes run.
#
#   scripts/stress_tests.sh            (or `make stress ROUNDS=5`, `make stress BUILD=build-tsan`)
#
# Each round runs the folder's tests held to CORES cores (taskset), with a busy loop pinned to each
# of those cores and 3*CORES test processes at a time: the CTest entries of build or build-asan, or,
# for the ThreadSanitizer run (build-tsan), each test of thread_tests that its filter takes as a
# process of its own. A round prints the tests that failed; the end prints each test that failed with
# its count of failures, and the exit status is 1 when any did. Each round's whole output is kept in
# BUILD/stress/round-N.log.
#
# Environment: BUILD (default build; build-asan for the sanitizer build, build-tsan for the
# ThreadSanitizer run), ROUNDS (default 5), CORES (default 2), CPUS (the cores to use, a taskset list
# such as 6,7 or 6-7; default the first CORES cores), SKIP (the ctest -E expression), TEST_ENV
# (NAME=VALUE words set for the tests) and FILTER (the --gtest_filter of thread_tests; when it is
# set, the tests are thread_tests's, not CTest's). SKIP, TEST_ENV and FILTER default to what
# `make test` uses for that build folder (asked of the Makefile), so the stress runs the same tests
# in the same environment.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
ROUNDS=${ROUNDS:-5}
build_dir=$(cd "$root" && cd "$BUILD" 2>/dev/null && pwd) || { echo "stress_tests: no build folder $BUILD" >&2; exit 2; }
[[ $ROUNDS =~ ^[1-9][0-9]*$ ]] || { echo "stress_tests: ROUNDS must be a positive number" >&2; exit 2; }

# The cores of a taskset list, one a line ("6,7", "0-3,8").
expand_cpus() {
  local part
  IFS=, read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
      seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    elif [[ $part =~ ^[0-9]+$ ]]; then
      echo "$part"
    else
      echo "stress_tests: CPUS is not a list of cores: $1" >&2
      return 1
    fi
  done
}

if [[ -n ${CPUS:-} ]]; then
  mapfile -t cpus < <(expand_cpus "$CPUS")
  CORES=${CORES:-${#cpus[@]}}
else
  CORES=${CORES:-2}
  [[ $CORES =~ ^[1-9][0-9]*$ ]] || { echo "stress_tests: CORES must be a positive number" >&2; exit 2; }
  mapfile -t cpus < <(seq 0 $((CORES - 1)))
fi
if [[ ${#cpus[@]} -ne $CORES ]]; then
  echo "stress_tests: CPUS names ${#cpus[@]} cores, CORES says $CORES" >&2
  exit 2
fi
cpu_list=$(IFS=,; echo "${cpus[*]}")
jobs=$((3 * CORES))

# What `make test` leaves out, sets and runs for this build folder, from the Makefile itself.
if [[ -z ${SKIP+set} || -z ${TEST_ENV+set} || -z ${FILTER+set} ]]; then
  mapfile -t settings < <(make -s --no-print-directory -C "$root" stress-settings "BUILD=$BUILD")
  [[ ${#settings[@]} -eq 3 ]] || { echo "stress_tests: the Makefile gave no settings for $BUILD" >&2; exit 2; }
  SKIP=${SKIP-${settings[0]}}
  TEST_ENV=${TEST_ENV-${settings[1]}}
  FILTER=${FILTER-${settings[2]}}
fi
read -ra test_env <<<"$TEST_ENV"

# The tests of thread_tests that FILTER takes, Suite.Name one a line, as its --gtest_list_tests names
# them: a suite's line ends with a dot, its tests follow indented (a parameter's note after a #).
thread_tests=$build_dir/tests/thread_tests
gtests=()
if [[ -n $FILTER ]]; then
  [[ -x $thread_tests ]] || { echo "stress_tests: $BUILD holds no tests/thread_tests" >&2; exit 2; }
  suite=
  while IFS= read -r line; do
    line=${line%%#*}
    line=${line%"${line##*[! ]}"}
    if [[ $line == " "* ]]; then
      gtests+=("$suite${line##* }")
    elif [[ -n $line ]]; then
      suite=$line
    fi
  done < <(env "${test_env[@]}" "$thread_tests" --gtest_list_tests --gtest_filter="$FILTER")
  [[ ${#gtests[@]} -gt 0 ]] || { echo "stress_tests: the filter takes no test of $thread_tests" >&2; exit 2; }
else
  [[ -f $build_dir/CTestTestfile.cmake ]] || { echo "stress_tests: $BUILD holds no tests" >&2; exit 2; }
fi

# Every process started here is ended by its id when the script ends, however it ends: the busy
# loops, and a round's tests (ctest or the runner of thread_tests with its tests, a process group of
# its own).
busy=()
round_group=
stop_all() {
  local pid
  if [[ -n $round_group ]]; then kill -TERM -- "-$round_group" 2>/dev/null || true; fi
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for cpu in "${cpus[@]}"; do
  taskset -c "$cpu" bash -c 'while :; do :; done' &
  busy+=($!)
done

# One round of thread_tests: each test a process of its own, $jobs at a time, held to the cores;
# each one's output goes into the round's log as it ends, and the names of those that failed into
# the file $1.
run_thread_tests() {
  local failed=$1 out index=0 name
  local -A running=() outputs=()
  out=$(mktemp -d)
  : >"$failed"
  finish_one() {
    local ended status=0
    wait -n -p ended || status=$?
    echo "=== ${running[$ended]}: exit status $status"
    cat "${outputs[$ended]}"
    rm -f "${outputs[$ended]}"
    if [[ $status -ne 0 ]]; then echo "${running[$ended]}" >>"$failed"; fi
    unset "running[$ended]" "outputs[$ended]"
  }
  for name in "${gtests[@]}"; do
    while [[ ${#running[@]} -ge $jobs ]]; do finish_one; done
    index=$((index + 1))
    env "${test_env[@]}" taskset -c "$cpu_list" "$thread_tests" --gtest_brief=1 --gtest_filter="$name" \
      >"$out/$index" 2>&1 &
    running[$!]=$name
    outputs[$!]=$out/$index
  done
  while [[ ${#running[@]} -gt 0 ]]; do finish_one; done
  rmdir "$out"
}

logs="$build_dir/stress"
mkdir -p "$logs"
failed_list="$build_dir/Testing/Temporary/LastTestsFailed.log"
declare -A failures=()
if [[ -n $FILTER ]]; then
  failed_list="$logs/failed.txt"
  echo "stress_tests: $BUILD/tests/thread_tests on cores $cpu_list with a busy loop on each, ${#gtests[@]} tests, $jobs at a time, $ROUNDS rounds"
  echo "  filter: $FILTER"
else
  echo "stress_tests: $BUILD on cores $cpu_list with a busy loop on each, $jobs tests at a time, $ROUNDS rounds"
  echo "  skipped: ${SKIP:-(none)}"
fi
echo "  environment: ${TEST_ENV:-(none)}"
for ((round = 1; round <= ROUNDS; ++round)); do
  rm -f "$failed_list"
  start=$SECONDS
  # A process group of its own, so that an interrupted round takes its tests with it.
  set -m
  if [[ -n $FILTER ]]; then
    run_thread_tests "$failed_list" >"$logs/round-$round.log" 2>&1 &
  else
    (cd "$build_dir" && exec env "${test_env[@]}" taskset -c "$cpu_list" ctest --output-on-failure -j "$jobs" \
      ${SKIP:+-E "$SKIP"}) >"$logs/round-$round.log" 2>&1 &
  fi
  round_group=$!
  set +m
  status=0
  wait "$round_group" || status=$?
  round_group=
  names=()
  if [[ -s $failed_list ]]; then
    while IFS= read -r line; do names+=("${line#*:}"); done <"$failed_list"
  elif [[ $status -ne 0 ]]; then
    names=("(the round itself failed with status $status; see $logs/round-$round.log)")
  fi
  echo "round $round/$ROUNDS: $((SECONDS - start)) s, ${#names[@]} failed"
  for name in "${names[@]}"; do
    echo "  $name"
    failures[$name]=$((${failures[$name]:-0} + 1))
  done
done

if [[ ${#failures[@]} -eq 0 ]]; then
  echo "stress_tests: no test failed in $ROUNDS rounds"
  exit 0
fi
echo "stress_tests: failures in $ROUNDS rounds:"
for name in "${!failures[@]}"; do printf '%6d  %s\n' "${failures[$name]}" "$name"; done | sort -k1,1nr -k2
exit 1
