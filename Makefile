# Kaartenklim: the two commands.
#   make run    installs what is missing, builds and starts the game
#   make test   installs what is missing, builds and runs every test headless
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKK_WERROR=ON

.PHONY: all deps configure build run test clean

all: build

deps:
	tools/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

# The game runs from its application folder, which is also the working folder, so that the
# background music is found under the current folder's Geluid.
run: build
	cd $(BUILD) && ./kaartenklim

# The tests as built, then again under the sanitizers, then a short run of each fuzz target.
test: build
	QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j2
	$(MAKE) --no-print-directory asan
	$(MAKE) --no-print-directory fuzz-smoke

# The sanitizer build: -O1 keeps the instrumented tests quick without a long compile.
ASAN_BUILD ?= build-asan
ASAN_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKK_WERROR=ON \
  -DKK_SANITIZE=address,undefined
# Any report fails the run; only leaks inside third-party libraries are suppressed.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The fuzz targets: the core built again with clang, coverage feedback and the sanitizers.
FUZZ_BUILD ?= build-fuzz
FUZZ_FLAGS ?= -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKK_FUZZ=ON \
  -DKK_SANITIZE=address,undefined -DBUILD_TESTING=OFF
FUZZ_TARGETS ?= toptable helptext wavimage numeric
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 20
# New inputs go to the build folder; the committed seeds in fuzz/corpus are only read.
FUZZ_RUN = mkdir -p $(FUZZ_BUILD)/corpus/$* $(FUZZ_BUILD)/artifacts && \
  SDL_AUDIODRIVER=dummy nice $(FUZZ_BUILD)/fuzz/fuzz_$* -max_len=8192 -timeout=25 -print_final_stats=1 \
  -artifact_prefix=$(FUZZ_BUILD)/artifacts/$*- $(FUZZ_BUILD)/corpus/$* fuzz/corpus/$*

.PHONY: asan asan-build fuzz fuzz-build fuzz-smoke

asan-build: deps
	cmake -S . -B $(ASAN_BUILD) $(ASAN_FLAGS)
	cmake --build $(ASAN_BUILD)

asan: asan-build
	$(SAN_ENV) QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure --timeout 600 -j2

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) $(FUZZ_FLAGS)
	cmake --build $(FUZZ_BUILD) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

# Each target for FUZZ_SECONDS (make -j2 fuzz runs two at a time); a finding stops the run and
# leaves its input in build-fuzz/artifacts.
fuzz: $(addprefix fuzz-run-,$(FUZZ_TARGETS))
fuzz-run-%: fuzz-build
	$(FUZZ_RUN) -max_total_time=$(FUZZ_SECONDS)

# A short run of each, so that a regression on the seeds, or near them, fails the tests.
fuzz-smoke: fuzz-build
	$(foreach t,$(FUZZ_TARGETS),$(MAKE) --no-print-directory fuzz-smoke-$(t) &&) true
fuzz-smoke-%:
	$(FUZZ_RUN) -max_total_time=$(FUZZ_SMOKE_SECONDS)

clean:
	rm -rf $(BUILD)

# The Debian package (build/kaartenklim_<version>_<arch>.deb). tools/package-test installs it on this
# machine, starts it and removes it again (needs root; not part of `make test`).
.PHONY: package
package: build
	tools/install-deps --extra
	cd $(BUILD) && cpack -G DEB

# Benchmarks (not tests: no figure fails a build). Builds them, runs every one several times beside
# its floor on a private Xvfb display, prints one table and writes it to bench/results.md.
# Takes several minutes: the idle-cost figures alone run 30 s each, five times.
.PHONY: bench
bench: configure
	tools/install-deps --bench
	cmake --build $(BUILD) --target benchmarks
	/usr/bin/python3 bench/run_bench.py --build $(BUILD)
