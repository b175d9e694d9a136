# Thin wrapper so a newcomer can type `make test` or `make run`.
# `run` builds the game alone; `test` builds everything (tests and benchmarks too).
# WERROR=ON turns compiler warnings into errors (CI sets it).
# `web` builds the game for the browser into build-web/ (the libraries it needs once, into
# $VELMORA_WEB_CACHE, default /var/cache/velmora-web); `web-run` serves it on 127.0.0.1.
BUILD ?= build
WEB_BUILD ?= build-web
WERROR ?= OFF
# `soak` plays at random at scale (tools/soak.py): TAPS and KILLS set its size, the sanitizer
# build in $(ASAN_BUILD) takes part.
TAPS ?= 1000000
KILLS ?= 1000
ASAN_BUILD ?= build-asan
.PHONY: deps configure build game test run clean web web-run soak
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
soak: game
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
	cmake --build $(ASAN_BUILD) --target velmora
	python3 tools/soak.py --taps $(TAPS) --kills $(KILLS) --build $(BUILD) --asan-build $(ASAN_BUILD)
web:
	bash tools/web/install-deps.sh
	deps=$$(bash tools/web/build-deps.sh) && \
	  emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DVELMORA_WEB=ON -DVELMORA_WEB_DEPS="$$deps" \
	    -DVELMORA_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/tools/web/node-emulator.sh \
	    $$(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$$(( $$(nproc) < 4 ? $$(nproc) : 4 )) --target velmora_web
web-run: web
	python3 tools/web/serve.py $(WEB_BUILD)
