# The two everyday commands:
#   make run   - install what is missing, build and start Tavrel
#   make test  - install what is missing, build and run the whole test suite
#                (a normal build, then one with AddressSanitizer and UBSan)

BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-translations-l10n \
                  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
                  fonts-liberation2 fonts-dejavu-core
TEST_PACKAGES  := xvfb xauth xdotool x11-utils imagemagick

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps test-deps test-default test-asan bench screenshots clean

deps:
	@scripts/need-packages.sh $(BUILD_PACKAGES)

test-deps: deps
	@scripts/need-packages.sh $(TEST_PACKAGES)

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	@scripts/run-tavrel.sh build/default/tavrel

test: test-deps
	$(MAKE) --no-print-directory test-default
	$(MAKE) --no-print-directory test-asan

test-default:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/default/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; "$$b" || exit 1; \
	done

screenshots: build test-deps
	scripts/screenshots.sh build/default/tavrel docs

clean:
	rm -rf build
