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

test: build
	QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j2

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
