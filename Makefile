# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
# Each build has a CMake preset of its own (CMakePresets.json), and the
# folder that preset names.

JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=
BUILD      := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
DEB_BUILD  := build-deb

# ImageMagick reads SVG through rsvg-convert (librsvg2-bin), which it only
# recommends, and the set-up installs no recommends. groff renders the
# manual pages for their test.
PACKAGES := cmake make g++ pkg-config libshp-dev libgtest-dev libgmock-dev \
            clang libclang-rt-14-dev valgrind \
            qt6-base-dev qt6-svg-dev qt6-translations-l10n fonts-ipafont-gothic xvfb xauth \
            desktop-file-utils shared-mime-info imagemagick librsvg2-bin openbox xdotool x11-utils groff-base

# GDAL and ICU (its charset detector), for the module of `kernmark-cli
# --layer` (kernmark-layer.so), which is built only where both are found.
# The tests and the package need them; `make run` does not. GEOS is the
# yardstick of the label placement's quality test (and the benchmark's
# peer); nothing installed links it. SQLite reads a GeoPackage's rows for
# the module of the sources GDAL opens (GDAL links it already).
LAYER_PACKAGES := libgdal-dev libicu-dev libgeos-dev gdal-bin libsqlite3-dev

# QGIS, for the tests of the Processing provider (qgis/): qgis_process is in
# the package qgis, the providers and QGIS's Python in the other two.
# Without recommends, as every package here.
QGIS_PACKAGES := qgis qgis-providers python3-qgis
# North Carolina's counties for the provider's test, taken out of Debian's
# r-cran-sf (tools/nc-counties.sh); the test is skipped where it cannot be.
NC_COUNTIES_DIR := $(BUILD)/nc-counties
NC_COUNTIES_ENV = KERNMARK_NC_COUNTIES=$$(tools/nc-counties.sh $(NC_COUNTIES_DIR))

# `make fuzz` runs the libFuzzer build for FUZZ_SECONDS. Its corpus and
# what it finds live outside the build folders, so `make clean` keeps them.
FUZZ_SECONDS ?= 60
FUZZ_CORPUS ?= fuzz-corpus
FUZZ_FINDINGS ?= fuzz-findings
# Seconds one input may take before it counts as a hang. Each input runs
# six times (under each placement twice with the fixed limits, once
# lifted), and a .shx header that claims millions of records makes shapelib
# allocate an index that AddressSanitizer's allocator takes seconds to hand
# out (the same input takes milliseconds without it), so this is generous.
FUZZ_TIMEOUT ?= 30

# Sanitizer reports go to files as well as ending the process, so a report
# from a child process whose failure a test expects still fails the run.
SANITIZER_REPORTS = $(abspath $(ASAN_BUILD))/sanitizer-reports
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:exitcode=86:log_path=$(SANITIZER_REPORTS)/report \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86:log_path=$(SANITIZER_REPORTS)/report

.PHONY: all deps layer-deps qgis-deps configure build test test-sanitized fuzz fuzz-layer run clean deb deb-deps

all: build

deps:
	@tools/install-deps.sh $(PACKAGES)

layer-deps: deps
	@tools/install-deps.sh $(LAYER_PACKAGES)

qgis-deps: layer-deps
	@tools/install-deps.sh $(QGIS_PACKAGES)

configure: deps
	@cmake --preset plain $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# GDAL and QGIS are installed before the build is configured, which looks
# for them.
test: qgis-deps
	@$(MAKE) --no-print-directory build
	@$(NC_COUNTIES_ENV) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitized

test-sanitized: qgis-deps
	@echo "Tests again under AddressSanitizer + UndefinedBehaviorSanitizer ($(ASAN_BUILD))"
	@cmake --preset sanitizers $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@rm -rf $(SANITIZER_REPORTS) && mkdir -p $(SANITIZER_REPORTS)
	@$(NC_COUNTIES_ENV) $(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	if [ -n "$$(ls -A $(SANITIZER_REPORTS))" ]; then \
	    cat $(SANITIZER_REPORTS)/*; echo "Sanitizer reports above (in $(SANITIZER_REPORTS))."; exit 1; \
	fi; exit $$status

# Fuzzes the conversion run, then replays the whole corpus under Valgrind,
# which also sees inside the (uninstrumented) system shapelib.
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kernmark_fuzz kernmark_fuzz_seeds
	@rm -rf $(FUZZ_BUILD)/seeds && $(FUZZ_BUILD)/fuzz/kernmark_fuzz_seeds $(FUZZ_BUILD)/seeds
	@mkdir -p $(FUZZ_CORPUS) $(FUZZ_FINDINGS)
	@nice $(FUZZ_BUILD)/fuzz/kernmark_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=2048 \
	    -artifact_prefix=$(FUZZ_FINDINGS)/ -print_final_stats=1 $(FUZZ_CORPUS) $(FUZZ_BUILD)/seeds
	@cmake --preset fuzz-replay >/dev/null
	@cmake --build $(FUZZ_BUILD)/replay -j $(JOBS) --target kernmark_fuzz_replay
	@nice valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
	    $(FUZZ_BUILD)/replay/fuzz/kernmark_fuzz_replay $(FUZZ_CORPUS) $(FUZZ_BUILD)/seeds

# The layer's reading of a source's .dbf, .cpg and .prj, fuzzed the same
# way with a corpus of its own; the replay also sees inside GDAL and ICU.
FUZZ_LAYER_CORPUS ?= fuzz-corpus-layer

fuzz-layer: layer-deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kernmark_fuzz_layer kernmark_fuzz_layer_seeds
	@rm -rf $(FUZZ_BUILD)/layer-seeds && $(FUZZ_BUILD)/fuzz/kernmark_fuzz_layer_seeds $(FUZZ_BUILD)/layer-seeds
	@mkdir -p $(FUZZ_LAYER_CORPUS) $(FUZZ_FINDINGS)
	@nice $(FUZZ_BUILD)/fuzz/kernmark_fuzz_layer -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=2048 \
	    -artifact_prefix=$(FUZZ_FINDINGS)/layer- -print_final_stats=1 $(FUZZ_LAYER_CORPUS) $(FUZZ_BUILD)/layer-seeds
	@cmake --preset fuzz-replay >/dev/null
	@cmake --build $(FUZZ_BUILD)/replay -j $(JOBS) --target kernmark_fuzz_layer_replay
	@nice valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
	    --suppressions=fuzz/valgrind.supp \
	    $(FUZZ_BUILD)/replay/fuzz/kernmark_fuzz_layer_replay $(FUZZ_LAYER_CORPUS) $(FUZZ_BUILD)/layer-seeds

# The window needs a display; without one, say so before building anything.
run:
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error make run: no display for the window (DISPLAY and WAYLAND_DISPLAY are unset)))
	@$(MAKE) --no-print-directory build
	@$(BUILD)/ui/kernmark

# Timing and memory figures of the conversion, from a Release build of its
# own. Not part of `make test`: the figures depend on the machine's load.
# GEOS is the peer the benchmark measures beside the conversion.
BENCH_PACKAGES := libgeos-dev
# Options for kernmark-bench, e.g. BENCH_FLAGS="--rounds 3 --label-only".
BENCH_FLAGS ?=

# npm's polylabel is the label placement's other peer, run under node: the
# version bench/polylabel/package-lock.json pins, installed by Debian's npm
# into the bench's build folder. A machine that has node and npm already
# (from elsewhere) keeps them.
POLYLABEL_PACKAGES := nodejs npm
POLYLABEL_DIR := $(BENCH_BUILD)/polylabel

# Real outlines the label placement is timed on beside the synthetic
# files: GMT's countries, first-level states and Japan's islands, written
# once into the bench's build folder (tools/bench-outlines.sh).
BENCH_OUTLINE_PACKAGES := gmt gmt-dcw gmt-gshhg-low gdal-bin

.PHONY: bench polylabel
bench: deps polylabel
	@tools/install-deps.sh $(BENCH_PACKAGES) $(BENCH_OUTLINE_PACKAGES)
	@cmake --preset bench >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target kernmark-bench
	@outlines=$$(tools/bench-outlines.sh $(BENCH_BUILD)/outlines) && \
	    $(BENCH_BUILD)/bench/kernmark-bench $(BENCH_FLAGS) $$(printf -- '--label-file %s ' $$outlines)

polylabel: $(POLYLABEL_DIR)/node_modules/.package-lock.json $(POLYLABEL_DIR)/time-polylabel.mjs

$(POLYLABEL_DIR)/node_modules/.package-lock.json: bench/polylabel/package.json bench/polylabel/package-lock.json
	@command -v node >/dev/null && command -v npm >/dev/null || tools/install-deps.sh $(POLYLABEL_PACKAGES)
	@mkdir -p $(POLYLABEL_DIR)
	@cp bench/polylabel/package.json bench/polylabel/package-lock.json $(POLYLABEL_DIR)/
	@cd $(POLYLABEL_DIR) && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null

$(POLYLABEL_DIR)/time-polylabel.mjs: bench/polylabel/time-polylabel.mjs
	@mkdir -p $(POLYLABEL_DIR)
	@cp $< $@

# The Debian package: a Release build of its own, packed by CPack, then
# checked by lintian. Its tools are not needed by `make test`.
DEB_PACKAGES := dpkg-dev file lintian

deb-deps: layer-deps
	@tools/install-deps.sh $(DEB_PACKAGES)

# Debian's hardening flags, all of them, as packaged binaries get them;
# lintian checks for them. They leave the floating-point code generation alone.
DEB_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deb: deb-deps
	@cmake --preset deb \
	    -DCMAKE_CXX_FLAGS="$$($(DEB_BUILDFLAGS) CPPFLAGS) $$($(DEB_BUILDFLAGS) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)" \
	    -DCMAKE_MODULE_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)" >/dev/null
	@nice cmake --build $(DEB_BUILD) -j $(JOBS)
	@rm -f $(DEB_BUILD)/*.deb
	@cd $(DEB_BUILD) && cpack -G DEB
	@lintian --fail-on error $(DEB_BUILD)/kernmark_*.deb $(DEB_BUILD)/kernmark-layer_*.deb $(DEB_BUILD)/kernmark-qgis_*.deb

# Every build folder; the fuzz corpus and findings stay, outside them.
clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(DEB_BUILD)
	@if [ -d $(FUZZ_CORPUS) ]; then echo "make clean: the fuzz corpus stays in $(FUZZ_CORPUS)/"; fi
	@if [ -d $(FUZZ_LAYER_CORPUS) ]; then echo "make clean: the layer's fuzz corpus stays in $(FUZZ_LAYER_CORPUS)/"; fi
