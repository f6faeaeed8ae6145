#!/usr/bin/env bash
# Runs a build folder's tests on a few cores crowded three times over, round after round, to find
# the tests whose verdict depends on how fast their threads and processes run.
#
#   scripts/stress_tests.sh            (or `make stress ROUNDS=5`)
#
# Each round runs the folder's CTest entries held to CORES cores (taskset), with a busy loop pinned
# to each of those cores and 3*CORES tests at a time. A round prints the tests that failed; the end
# prints each test that failed with its count of failures, and the exit status is 1 when any did.
# Each round's whole output is kept in BUILD/stress/round-N.log.
#
# Environment: BUILD (default build; build-asan for the sanitizer build), ROUNDS (default 5), CORES
# (default 2), CPUS (the cores to use, a taskset list such as 6,7 or 6-7; default the first CORES
# cores), SKIP (the ctest -E expression) and TEST_ENV (NAME=VALUE words set for the tests). SKIP and
# TEST_ENV default to what `make test` uses for that build folder (asked of the Makefile), so the
# stress runs the same tests in the same environment.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
ROUNDS=${ROUNDS:-5}
build_dir=$(cd "$root" && cd "$BUILD" 2>/dev/null && pwd) || { echo "stress_tests: no build folder $BUILD" >&2; exit 2; }
[[ -f $build_dir/CTestTestfile.cmake ]] || { echo "stress_tests: $BUILD holds no tests" >&2; exit 2; }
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

# What `make test` leaves out and sets for this build folder, from the Makefile itself.
if [[ -z ${SKIP+set} || -z ${TEST_ENV+set} ]]; then
  mapfile -t settings < <(make -s --no-print-directory -C "$root" stress-settings "BUILD=$BUILD")
  [[ ${#settings[@]} -eq 2 ]] || { echo "stress_tests: the Makefile gave no settings for $BUILD" >&2; exit 2; }
  SKIP=${SKIP-${settings[0]}}
  TEST_ENV=${TEST_ENV-${settings[1]}}
fi
read -ra test_env <<<"$TEST_ENV"

# Every process started here is ended by its id when the script ends, however it ends: the busy
# loops, and ctest with its tests (its own process group).
busy=()
ctest_group=
stop_all() {
  local pid
  if [[ -n $ctest_group ]]; then kill -TERM -- "-$ctest_group" 2>/dev/null || true; fi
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

logs="$build_dir/stress"
mkdir -p "$logs"
failed_list="$build_dir/Testing/Temporary/LastTestsFailed.log"
declare -A failures=()
echo "stress_tests: $BUILD on cores $cpu_list with a busy loop on each, $jobs tests at a time, $ROUNDS rounds"
echo "  skipped: ${SKIP:-(none)}"
for ((round = 1; round <= ROUNDS; ++round)); do
  rm -f "$failed_list"
  start=$SECONDS
  # A process group of its own, so that an interrupted round takes its tests with it.
  set -m
  (cd "$build_dir" && exec env "${test_env[@]}" taskset -c "$cpu_list" ctest --output-on-failure -j "$jobs" \
    ${SKIP:+-E "$SKIP"}) >"$logs/round-$round.log" 2>&1 &
  ctest_group=$!
  set +m
  status=0
  wait "$ctest_group" || status=$?
  ctest_group=
  names=()
  if [[ -f $failed_list ]]; then
    while IFS= read -r line; do names+=("${line#*:}"); done <"$failed_list"
  elif [[ $status -ne 0 ]]; then
    names=("(ctest itself failed with status $status; see $logs/round-$round.log)")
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
