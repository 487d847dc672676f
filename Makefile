# Two entry points: `make run` builds and starts the engine, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
GEN = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# Packages a fresh Debian machine needs: to build, and to run the tests (the
# xboard match test plays through a real front end under a virtual display;
# annotated games are read back by pgn-extract and Python's HTML parser).
BUILD_PACKAGES := g++ cmake make ninja-build libgtest-dev clang-format
TEST_PACKAGES := xboard xvfb fairymax pgn-extract python3 gaviotatb libgaviotatb-dev
# The rendering checks of the annotation output need a browser and TeX (and
# mutool to read the typeset text back), too large to install for every test
# run: make test-render.
RENDER_PACKAGES := chromium texlive-latex-base texlive-games texlive-fonts-recommended mupdf-tools

# Every build made here, and so every build the tests run on, treats warnings
# as errors (a plain CMake build leaves them warnings).
WERROR := -DBRAMIK_WERROR=ON

.PHONY: all run test deps deps-test deps-render release asan tsan check-layers check-format test-release test-asan test-tsan test-render bench bench-smp tb4 index-full fuzz clean

all: release

deps:
	@./scripts/install-deps.sh $(BUILD_PACKAGES)

deps-test: deps
	@./scripts/install-deps.sh $(TEST_PACKAGES)

deps-render: deps
	@./scripts/install-deps.sh $(RENDER_PACKAGES)

release: deps
	cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release $(WERROR) >/dev/null
	cmake --build build/release -j $(JOBS)

asan: deps
	cmake -S . -B build/asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DBRAMIK_SANITIZE=ON $(WERROR) >/dev/null
	cmake --build build/asan -j $(JOBS)

# ThreadSanitizer build; test-tsan runs only the tests of the worker threads
# (suites named Smp*), unit and end-to-end, the latter on the instrumented binary.
tsan: deps
	cmake -S . -B build/tsan $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMIK_TSAN=ON $(WERROR) >/dev/null
	cmake --build build/tsan -j $(JOBS)

# The engine plays in build/release/run, which the build fills with an
# opening book made from the games of data/games, the help file and the
# board pictures; its logs and game files land there too.
run: release
	cd build/release/run && ../bramik

test-release: deps-test release
	cd build/release && ctest --output-on-failure -j $(JOBS) -LE render

test-asan: deps-test asan
	cd build/asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -LE render

test-tsan: deps-test tsan
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS) -R '^Smp'

# Includes point down the layers (the rule is in the script and the README).
check-layers:
	./scripts/check-layers.sh

# The committed .clang-format, over every source file.
check-format: deps
	find src tests bench \( -name '*.h' -o -name '*.cpp' \) | sort | xargs clang-format --dry-run --Werror

test: check-layers check-format test-release test-asan test-tsan

# Headless Chromium renders an annotated HTML page, pdflatex typesets an
# annotated LaTeX document.
test-render: deps-render release
	cd build/release && ctest --output-on-failure -j $(JOBS) -L render

bench: release
	./build/release/bench/perft_bench
	./build/release/bench/epd_perft_bench

# The engine's "bench" at 1, 2, 4 and 8 threads (a few minutes).
bench-smp: release
	./bench/smp_scaling.sh

# Four-men tablebase files by the test generator into build/tb4, checked
# against the published longest mates (a few minutes on all cores).
tb4: release
	mkdir -p build/tb4
	./build/release/tests/tbgen -j $(JOBS) -e kbnk=33 -e kbbk=19 -e kqkr=35 -e krkp=43 \
	  -e krkn=40 -e krkb=29 -e krkr=19 build/tb4 kbnk kbbk kqkr krkp

# Every legal position of every five-men table through its index functions
# (the tests sample them); about half an hour of processor time.
index-full: release
	./build/release/bench/index_full_check $(JOBS)

# The command fuzzer against the sanitizer build for FUZZ_SECONDS (default ten
# minutes); FUZZ_SEED repeats a run. Failing inputs land in build/fuzz-failures.
FUZZ_SECONDS ?= 600
FUZZ_SEED ?=
fuzz: deps-test asan
	python3 tests/fuzz/fuzz_engine.py --binary build/asan/bramik --seconds $(FUZZ_SECONDS) \
	  --jobs $(JOBS) --out build/fuzz-failures $(if $(FUZZ_SEED),--seed $(FUZZ_SEED))

clean:
	rm -rf build
