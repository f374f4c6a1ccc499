# The two everyday commands:
#   make run   - install what is missing, build the program and start it in
#                build/run/, where it keeps its journal and settings files
#   make test  - install what is missing, build and run the whole test suite
#                (a normal build, then one with AddressSanitizer and UBSan)
# and for installing it as a desktop program:
#   make install    - install under /usr/local, building first if nothing is
#                     built (run it with sudo; PREFIX=/usr for another place)
#   make uninstall  - remove what `make install` put in place, the folders it
#                     made too (and nothing that another install or the
#                     Debian package wrote, no folder that was there before)
#   make package    - build the Debian package build/default/tavrel_*.deb
#   make bench      - build and run the benchmarks (bench/)
#   make tidy       - clang-tidy over the program's sources (.clang-tidy)

# What the program needs to be built and to run; `make run` installs these
# alone. The libraries the tests and benchmarks link, and the tools they run,
# come with `make test`.
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-svg-dev qt6-translations-l10n \
                  libgl-dev libgmp-dev libfontconfig-dev \
                  libxkbcommon-dev libxkbcommon-x11-dev libxcb1-dev \
                  fonts-liberation2 fonts-dejavu-core
TEST_PACKAGES  := libgtest-dev libgmock-dev libbenchmark-dev libsm-dev libmpfr-dev libgsl-dev \
                  xvfb xauth xdotool x11-utils x11-xkb-utils xclip imagemagick openbox \
                  desktop-file-utils appstream dpkg-dev file lintian man-db \
                  python3-pyatspi at-spi2-core dbus orca strace poppler-utils qt6-gtk-platformtheme \
                  clang-format-14
PACKAGE_PACKAGES := dpkg-dev file
FUZZ_PACKAGES  := clang-14 libclang-rt-14-dev
TIDY_PACKAGES  := clang-tidy-14
PREFIX ?= /usr/local
# What `make install` put in place, with a checksum of each file. Only
# `make install` writes it and only `make uninstall` reads it: CMake's
# install_manifest.txt beside it is rewritten by every `cmake --install`,
# CPack's and the tests' too.
INSTALL_BUILD ?= build/default
INSTALL_RECORD ?= $(INSTALL_BUILD)/make-install-record.txt

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The first configuration of build/default by `make run` or `make build`
# leaves the tests out, whose libraries only `make test` installs; once
# configured, the build keeps what it was given.
PROGRAM_ONLY := $(if $(wildcard build/default/CMakeCache.txt),,-DTAVREL_TESTS=OFF)

.PHONY: run test build deps test-deps test-default test-asan bench fuzz screenshots clean \
        install uninstall package tidy

deps:
	@scripts/need-packages.sh $(BUILD_PACKAGES)

test-deps: deps
	@scripts/need-packages.sh $(TEST_PACKAGES)

build: deps
	cmake --preset default $(PROGRAM_ONLY)
	cmake --build --preset default -j $(JOBS)

# The program alone, started in a folder of its own so that its log.txt and
# tavrel.ini stay out of the source tree.
run: deps
	cmake --preset default $(PROGRAM_ONLY)
	cmake --build --preset default --target tavrel -j $(JOBS)
	@mkdir -p build/run
	@cd build/run && ../../scripts/run-tavrel.sh ../default/tavrel

# The layout of the sources is checked first (.clang-format): an unformatted
# file fails the run before anything is built.
test: test-deps
	scripts/check-format.sh
	$(MAKE) --no-print-directory test-default
	$(MAKE) --no-print-directory test-asan

# The benchmarks are built here too, so that they keep building.
test-default:
	cmake --preset default -DTAVREL_TESTS=ON -DTAVREL_BENCH=ON -DTAVREL_WERROR=ON
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan -DTAVREL_WERROR=ON
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: test-deps
	cmake --preset default -DTAVREL_TESTS=ON -DTAVREL_BENCH=ON
	cmake --build --preset default -j $(JOBS)
	@for b in build/default/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; "$$b" || exit 1; \
	done

# The decoders under libFuzzer with ASan and UBSan, FUZZ_SECONDS each (clang-14
# and libclang-rt-14-dev); what they find lands in build/fuzz/crash-*. Copy a
# reproducer into fuzz/corpus/<target>/ so that `make test` replays it.
FUZZ_SECONDS ?= 120
FUZZ_TARGETS := numbertext logfile settings
fuzz: deps
	@scripts/need-packages.sh $(FUZZ_PACKAGES)
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTAVREL_SANITIZE=ON -DTAVREL_FUZZ=ON -DTAVREL_TESTS=OFF -DTAVREL_BENCH=OFF
	cmake --build build/fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; mkdir -p build/fuzz/corpus/$$t; \
	  build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/crash-$$t- build/fuzz/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# The checks of .clang-tidy over every source of the program (not the tests);
# fails when any of them finds something. Not part of `make test`.
tidy: deps
	@scripts/need-packages.sh $(TIDY_PACKAGES)
	cmake --preset default $(PROGRAM_ONLY)
	run-clang-tidy-14 -quiet -p build/default -j $(JOBS) '$(CURDIR)/src/'

screenshots: build test-deps
	scripts/screenshots.sh build/default/tavrel docs

# Builds only when nothing is built yet, so that `sudo make install` after a
# build as your own user leaves no files of root's in the build tree.
install:
	@test -x $(INSTALL_BUILD)/tavrel || $(MAKE) --no-print-directory build
	@scripts/install-record.sh install $(INSTALL_BUILD) $(PREFIX) $(INSTALL_RECORD)

# Removes only the files that `make install` recorded and that still hold
# what it wrote, then the folders it made that are empty again; refuses when
# nothing is recorded.
uninstall:
	@scripts/install-record.sh uninstall $(INSTALL_RECORD)

package: build
	@scripts/need-packages.sh $(PACKAGE_PACKAGES)
	cmake --build --preset default --target package
	@ls build/default/tavrel_*.deb

clean:
	rm -rf build
