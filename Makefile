# The two commands a newcomer needs: `make play` and `make test`. Each sets itself up.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build play test test-asan bench bench-kills levels clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/app/heaphunt play

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHH_SANITIZE=ON

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/heaphunt_bench

# The crash-safety soak: 200 kills at random points of play, no stored value may be lost.
bench-kills: build
	BUILD=$(BUILD) bench/crash-kills.sh 200

# Regenerates content/Json/level/levels/ from the item catalogue (same output every run).
levels: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target heaphunt_levelgen -j $(JOBS)
	$(BUILD)/tools/heaphunt_levelgen --content content

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
