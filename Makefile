# The two commands a newcomer needs: `make play` and `make test`. Each sets itself up.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
# Release is what players and packagers build; the tests run on that same build.
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release
# The sanitizer build is the Clang one: a second compiler's warnings on every test run.
ASAN_FLAGS  = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHH_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
# Developer targets turn warnings into errors; `make play` (a player's build) does not.
WERROR      = -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
SOURCES     = $(shell git ls-files '*.cpp' '*.h')

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps player-deps build dev-build play test test-asan bench bench-kills levels fuzz format format-check tidy clean

deps:
	@scripts/install-deps

player-deps:
	@scripts/install-deps --player

$(BUILD)/build.ninja: | player-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# A build folder made by `make play` turns warnings into errors once a developer target uses it.
define dev-configure
	@grep -qs '^CMAKE_COMPILE_WARNING_AS_ERROR:[A-Z]*=ON' $(1)/CMakeCache.txt || cmake -S . -B $(1) $(2) $(WERROR)
endef

build: player-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

dev-build: deps
	$(call dev-configure,$(BUILD),$(CMAKE_FLAGS))
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/app/heaphunt play

test: dev-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	$(call dev-configure,$(ASAN_BUILD),$(ASAN_FLAGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target heaphunt heaphunt_tests heaphunt_scenario_tests heaphunt_screenshot_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: dev-build
	$(BUILD)/bench/heaphunt_bench

# The crash-safety soak: 200 kills at random points of play, no stored value may be lost.
bench-kills: dev-build
	BUILD=$(BUILD) bench/crash-kills.sh 200

# Regenerates content/Json/level/levels/ from the item catalogue (same output every run).
levels: deps
	$(call dev-configure,$(BUILD),$(CMAKE_FLAGS))
	cmake --build $(BUILD) --target heaphunt_levelgen -j $(JOBS)
	$(BUILD)/tools/heaphunt_levelgen --content content

# Rewrites every C++ file of the tree in the style of .clang-format.
format: deps
	clang-format -i $(SOURCES)

# Lists the files that differ from .clang-format, and fails if there are any.
format-check: deps
	@out=$$(clang-format --dry-run --Werror $(SOURCES) 2>&1); \
	if [ -n "$$out" ]; then \
	  echo "$$out" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error.*/\1/p' | sort -u; \
	  echo "format-check: the files above differ from .clang-format ('make format' rewrites them)"; exit 1; \
	fi; echo "format-check: clean"

# The bugprone and performance checks of .clang-tidy over every source in the build.
tidy: dev-build
	run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) '$(CURDIR)/(engine|game|app|tools|tests|bench)/'

# Runs every libFuzzer target for FUZZ_SECONDS each; crashes land in tests/fuzz/regressions/.
$(FUZZ_BUILD)/build.ninja: | deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHH_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
