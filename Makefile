# Thin wrapper so a newcomer can type `make test` or `make run`.
BUILD ?= build
.PHONY: deps build test run clean
deps:
	bash tools/install-deps.sh
build:
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD)
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)
run: build
	$(BUILD)/velmora $(ARGS)
clean:
	rm -rf $(BUILD)
