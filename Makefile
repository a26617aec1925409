# Everything a fresh Debian 12 machine needs: `make run` and `make test`.

BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=

PACKAGES := cmake make g++ pkg-config libshp-dev libgtest-dev libgmock-dev

.PHONY: all deps configure build test run clean

all: build

deps:
	@tools/install-deps.sh $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@cp sample/sample.shp sample/sample.shx $(BUILD)/
	@$(BUILD)/cli/kernmark-cli $(BUILD)/sample.shp
	@cat $(BUILD)/sample.csv

# Timing and memory figures of the conversion, from a Release build of its
# own. Not part of `make test`: the figures depend on the machine's load.
BENCH_BUILD ?= build-bench

.PHONY: bench
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKERNMARK_BUILD_UI=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target kernmark-bench
	@$(BENCH_BUILD)/bench/kernmark-bench

clean:
	@rm -rf $(BUILD)
