# The two commands of the README: `make play` and `make test`.
GAME ?= build/game
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The build that `make play` runs and `make bench` measures: -O2 with line tables (-g1); the pixel
# loops (platform/display, the frame conversion) are built at -O3 in every build type.
BUILD_TYPE ?= RelWithDebInfo
BENCHES := blit_bench frame_loop_bench present_bench mixer_bench effects_bench stage_draw_bench logic_step_bench stage_load_bench save_bench replay_bench code_bench
BENCH_TARGETS ?= $(BENCHES)
BENCH_FLAGS ?=

.PHONY: all deps build build-play build-asan build-tsan build-fuzz play test test-normal test-tsan test-asan fuzz fuzz-long bench bench-goals build-bench replays mutation stress stress-settings clean

all: build

deps:
	@bash scripts/setup.sh

CONFIGURE_BUILD := cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: deps
	$(CONFIGURE_BUILD)
	cmake --build build -j $(JOBS)

# What `make play` needs: the player and the sample game's generator, not the tests.
build-play: deps
	$(CONFIGURE_BUILD)
	cmake --build build -j $(JOBS) --target player make_sample_game

# The sanitizer builds carry line tables only (-g1): enough for their reports, and far cheaper to build.
SANITIZER_DEBUG := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1

build-asan: deps
	cmake -S . -B build-asan -G Ninja $(SANITIZER_DEBUG) -DPLAYER_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

# The environment that the sanitizer build's tests run in.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

# ThreadSanitizer build of the player and of the tests whose threads run against each other.
build-tsan: deps
	cmake -S . -B build-tsan -G Ninja $(SANITIZER_DEBUG) -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target thread_tests player

# The sample game is written into build/game by the generator; it is written again only when the
# generator is newer than the game it wrote. Another GAME is played as it is.
SAMPLE_GAME := build/game
SAMPLE_STAMP := $(SAMPLE_GAME)/System.ini

play: build-play
ifeq ($(GAME),$(SAMPLE_GAME))
	@if [ ! -f $(SAMPLE_STAMP) ] || [ build/tools/make_sample_game -nt $(SAMPLE_STAMP) ]; then \
	  echo "make_sample_game $(SAMPLE_GAME)"; ./build/tools/make_sample_game $(SAMPLE_GAME); fi
endif
	./build/player -C $(GAME)

test: test-normal test-tsan test-asan fuzz

# The sweeps of hostile numbers through stage play (tests/shell/*_sweep_test.cpp) find what they
# look for only under the sanitizers: they run in the sanitizer build alone.
NORMAL_SKIP := CommandSweep|DatabaseSweep
test-normal: build
	cd build && ctest --output-on-failure -j $(JOBS) -E '$(NORMAL_SKIP)'

# The tests of the ThreadSanitizer run, and its environment: the message queues, the stop signals'
# watch, the end's watch, threads, timers and logs, the turns of a headless run's window and game
# threads, and the whole program headless: its window thread, game thread and workers against each
# other.
TSAN_FILTER := MessageQueue*:StopSignalWatch*:ProgramEnd*:Thread*:Timers*:FrameLimit*:*Log*:HeadlessRun*:HeadlessLockstep*:GameLoop*:MainWindowClose*:TalkRun*
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1
test-tsan: build-tsan
	$(TSAN_ENV) ./build-tsan/tests/thread_tests --gtest_brief=1 --gtest_filter='$(TSAN_FILTER)'

# The whole-program replays and the settings sweep play the same code as the tests that stay, only
# longer: they run in the normal build alone, which keeps the sanitizer run's cost down. So do the
# runs of the sample's goals (six stages played through, the same code as the other stage runs), of
# the first stage's sign read for twenty seconds at nine stops (13,000 frames) and of its walkers'
# passes (ten stages played for ten seconds, each story stage played with the hero standing on every
# cell of every walker's path: 97,000 frames, and the meadow walked into in six rows of a pace and a
# wait, stopping on every cell in turn: 192,000 frames), of things in place of the game's files and of
# files planted as hard links, which look at waits, memory and what is written (the readers
# themselves run in the sanitizer build's own tests), the run that weighs a player's peak memory
# while a flow shows pictures (the sanitizers' own memory would blur it), the table of damaged
# replays: the replay fuzz target and the mutation runs read such files under the sanitizers, and
# the tests beside it still refuse a cut replay there; and the stop signals beside a trace nobody
# reads, whose threads the ThreadSanitizer run plays and whose end's own code the end's tests run
# there.
ASAN_SKIP := ReplaySuiteTest|SettingsSweep|PictureMemoryRunTest|PlayRunTest.AHeroRunningAndJumpingOverAGoal|PlayRunTest.TheFirstStageLetsTheHeroReadItsSignInPeace|WalkerPassRunTest|ReplayRunTest.AnAttemptSavedWithF1|FileKindsRunTest|HardLinkRunTest|ReplayRunTest.ADamagedReplay|HeadlessRunTest.AStopSignalEndsARunWhoseTraceIsNeverRead
test-asan: build-asan
	cd build-asan && $(ASAN_ENV) ctest --output-on-failure -j $(JOBS) -E '$(ASAN_SKIP)'
	# The short form of the mutation runs: one damaged copy of a file of each kind (a FIFO in a file's
	# place is played by the tests).
	FILTER='$(MUTATION_SHORT)' FIFOS=0 JOBS=$(JOBS) FAILURES=build-asan/mutation_failures bash scripts/mutation_runs.sh 1

# The tests of one build folder (BUILD: build, build-asan, or build-tsan for the ThreadSanitizer run's
# thread_tests) on CORES cores crowded three times over, ROUNDS rounds (scripts/stress_tests.sh): the
# tests and the environment of make test for that folder. Not part of make test.
BUILD ?= build
stress-kind = $(or $(filter build-asan build-tsan,$(notdir $(BUILD))),build)
stress-skip = $(if $(filter build-asan,$(stress-kind)),$(ASAN_SKIP),$(if $(filter build,$(stress-kind)),$(NORMAL_SKIP)))
stress-env = $(if $(filter build-asan,$(stress-kind)),$(ASAN_ENV),$(if $(filter build-tsan,$(stress-kind)),$(TSAN_ENV)))
stress-filter = $(if $(filter build-tsan,$(stress-kind)),$(TSAN_FILTER))
stress: $(stress-kind)
	BUILD='$(BUILD)' SKIP='$(stress-skip)' TEST_ENV='$(stress-env)' FILTER='$(stress-filter)' bash scripts/stress_tests.sh

# What the stress script asks for when it is started by hand: the ctest exclusions, the environment,
# and the gtest filter of thread_tests (empty but for build-tsan), of BUILD.
stress-settings:
	$(info $(stress-skip))
	$(info $(stress-env))
	$(info $(stress-filter))
	@:

# Every file of the sample game damaged MUTATIONS times, each damaged game played by the sanitizer
# build (scripts/mutation_runs.sh); `make test` runs the short form over the files of MUTATION_SHORT.
MUTATIONS ?= 10
MUTATION_SHORT := ^(System\.ini|data/(System|WorldMap)\.dat|data/database/Effect\.dat|data/stg4/items\.stg4|default/CommonPalette\.cplt4|bmp/Title\.bmp|wave/Jump\.wav|bgm/Title\.mid|bgm/Challenge\.ogg|user_data/(Option|Boot|KeyConfig)\.dat|user_data/story/Story01\.dat|user_data/challenge/c03\.rkg|user_data/rpl4/w01-1\.rpl4_556)$$
mutation: build-asan
	bash scripts/mutation_runs.sh $(MUTATIONS)

# The fuzz targets (fuzz/): a clang build of their own with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, of the libraries they link and nothing else, at -O1 with line tables.
# `make fuzz` (part of `make test`) runs each target a few seconds over its seeds; `make fuzz-long`
# runs each 10^6 executions or an hour, FUZZ_JOBS at a time. A fault leaves its input in
# build-fuzz/artifacts/.
FUZZ_JOBS ?= 3
build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DPLAYER_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

fuzz: build-fuzz
	FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run.sh short

fuzz-long: build-fuzz
	FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run.sh long

# The benchmarks measure the code the player runs, built as `make play` builds it (same build type
# and flags, in a folder of its own without the tests), and run one after the other. Each program
# prints the build it measures ("player_build").
bench: BENCH_TARGETS = $(BENCHES)
bench: build-bench
	@for b in $(BENCHES); do ./build-bench/bench/$$b $(BENCH_FLAGS) || exit 1; done

# Every performance goal from one run of the cases it is read from, then the table of goals,
# figures, yardsticks, ratios and whether each is met (bench/goals.cpp).
bench-goals: BENCH_TARGETS = bench_goals
bench-goals: build-bench
	./build-bench/bench/bench_goals $(BENCH_FLAGS)

build-bench: deps
	@echo "measuring the $(BUILD_TYPE) build that make play runs (pixel loops at -O3)"
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPLAYER_BENCH=ON -DPLAYER_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target $(BENCH_TARGETS)

# Records the replay suite (tests/replays/) again against the sample game: after a change that is
# meant to change how the sample's stages play.
replays: build-play
	bash scripts/record_replays.sh

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
