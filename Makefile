# Thin wrapper so a newcomer can type `make test` or `make run`.
# `run` builds the game alone; `test` builds everything (tests and benchmarks too).
# WERROR=ON turns compiler warnings into errors (CI sets it).
BUILD ?= build
WERROR ?= OFF
.PHONY: deps configure build game test run clean
deps:
	bash tools/install-deps.sh
configure:
	cmake -S . -B $(BUILD) -G Ninja -DVELMORA_WERROR=$(WERROR)
build: configure
	cmake --build $(BUILD)
game: configure
	cmake --build $(BUILD) --target velmora
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)
run: game
	$(BUILD)/velmora $(ARGS)
clean:
	rm -rf $(BUILD)
