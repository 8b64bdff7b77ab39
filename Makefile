# make run   builds the editor and starts it in a window
# make test  builds everything and runs every test
# make web   builds the web page (build-web/site); make web-serve serves it on 127.0.0.1
# make test-web  runs the web page in headless Chromium against the headless program
# Each first installs the Debian packages it needs, when some are missing.

BUILD      ?= build
ASAN_BUILD ?= build-asan
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080

PACKAGES = g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libcairo2-dev \
           libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps
# The web page's build, and what its test drives it with.
WEB_PACKAGES = emscripten nodejs python3
WEB_TEST_PACKAGES = chromium

.PHONY: run test test-sanitize build deps install bench clean format web web-serve test-web

run: build
	$(BUILD)/src/main/kvor $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKVOR_SANITIZE=ON -DKVOR_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Debian's emscripten runs its JavaScript optimiser under node, which finds the acorn module
# of Debian's node-acorn only here when the machine's node is not Debian's own.
web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)"
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "The web page: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C ends the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The page in headless Chromium, typed at and compared with the headless program's output.
test-web: web build
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_TEST_PACKAGES)"
	KVOR_SITE=$(WEB_BUILD)/site KVOR_PROGRAM=$(BUILD)/src/main/kvor node --test tests/web/

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Installs what is missing: as root through apt-get; as another user it prints the line to run.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get install -y --no-install-recommends $$missing || \
	      { apt-get update && apt-get install -y --no-install-recommends $$missing; }; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
