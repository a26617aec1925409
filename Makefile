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

clean:
	@rm -rf $(BUILD)
