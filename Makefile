# Top-level entry points. CMake does the real work; these targets keep the commands short.
BUILD    ?= build
SANITIZE ?= build-sanitize
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

PREFIX   ?= /usr/local

.PHONY: all deps configure test sanitize bench clean format format-check tidy assets run install \
        web-deps web web-run web-test web-bench

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	bash scripts/deps.sh

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

# The pack is baked first, so a source that no longer bakes fails the test run too.
test: assets
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@test -f $(SANITIZE)/CMakeCache.txt || cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DAHA_SANITIZE=ON -DAHA_BENCH=OFF -DAHA_PACK_DIR=$(abspath $(BUILD))/assets
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: assets
	cmake --build $(BUILD) -j $(JOBS) --target engine_bench
	$(BUILD)/bench/engine_bench
	cmake --build $(BUILD) -j $(JOBS) --target game_bench
	$(BUILD)/bench/game_bench

# The game's asset folder, baked from the sources in assets/ (incremental; FORCE=1 rebakes all),
# then checked against everything the game loads: a broken pack fails the build.
assets: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target aha-bake aha-lint
	$(BUILD)/tools/aha-bake --src assets --out $(BUILD)/assets $(if $(FORCE),--force,)
	$(BUILD)/tools/aha-lint $(BUILD)/assets

# Plays the game in a window with the sample ad configuration. Without a display it says so and
# plays the short demo script headless instead, from a fresh data directory inside the build
# (the script's screenshots land there too). ctest plays the same demo (scripts/demo.sh).
AD_SAMPLE := $(abspath assets/adconfig/sample.json)
run: assets
	cmake --build $(BUILD) -j $(JOBS) --target aha
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/aha --assets $(BUILD)/assets --ad-service $(AD_SAMPLE); \
	else \
		echo "make run: no display; playing scripts/demo.aha headless instead"; \
		bash scripts/demo.sh $(BUILD)/aha $(BUILD)/assets $(BUILD)/demo && \
		echo "make run: the demo played; see $(BUILD)/demo/ for its events and screenshots"; \
	fi

# The browser build (docs/web.md): the same game in build-web/www/, by Debian's emscripten, with
# the libraries and the test's browser driver that scripts/web-deps.sh installs.
WEB      ?= build-web
WEB_PORT ?= 8640
WEB_DEPS  = $(abspath $(WEB))/deps
web-deps:
	JOBS=$(JOBS) WEB_DEPS=$(WEB_DEPS) bash scripts/web-deps.sh

web: assets web-deps
	@test -f $(WEB)/CMakeCache.txt || (. scripts/web-env.sh && cmake -S . -B $(WEB) \
		-DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DCMAKE_BUILD_TYPE=Release \
		-DAHA_BENCH=OFF -DAHA_WEB_PACK=$(abspath $(BUILD))/assets -DAHA_WEB_PREFIX=$(WEB_DEPS)/prefix \
		$(CMAKE_FLAGS))
	. scripts/web-env.sh && cmake --build $(WEB) -j $(JOBS) --target aha_web
	@echo "make web: the page is in $(WEB)/www/ (make web-run serves it)"

# Serves the page on 127.0.0.1 with the headers that cross-origin isolation needs.
web-run: web
	python3 web/serve.py --port $(WEB_PORT) $(WEB)/www

# Plays stage 1 in headless Chromium by touches, checks the save across a reload, and leaves
# screenshots in $(WEB)/test/.
web-test: web
	node web/test/web-test.mjs --www $(WEB)/www --out $(WEB)/test --pack $(abspath $(BUILD))/assets

# Download size, time to the splash's first frame against a minimal SDL page, a play frame.
web-bench: web
	. scripts/web-env.sh && cmake --build $(WEB) -j $(JOBS) --target web_bench_anchor
	node web/test/web-bench.mjs --www $(WEB)/www --anchor $(WEB)/bench-anchor --out $(WEB)/test \
		--pack $(abspath $(BUILD))/assets

# The program, its pack, menu entry, AppStream file and icon under PREFIX (DESTDIR=/tmp/stage
# stages them there instead, as packagers do). The program finds the pack from where it lies.
install: assets
	cmake --build $(BUILD) -j $(JOBS) --target aha
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# CI's check that every source file is in the house style (make format mends it).
format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')

# The checks of .clang-tidy over every source, on the normal build's compile commands.
tidy: deps configure
	bash scripts/tidy.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE) $(WEB)/CMakeCache.txt $(WEB)/www
