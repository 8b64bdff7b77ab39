# make        builds the program and its tools (and the tests, when their packages are there)
# make run    builds the program and starts it in a window, in the working folder run/
# make test   builds everything and runs every test
# make install installs into PREFIX (default /usr/local) in the GNU folders
# make docs-pictures  draws the guide's keyboard pictures in docs/ and the page's icons again
# make web    builds the web page (build-web/site); make web-serve serves it on 127.0.0.1
# make test-web  runs the web page in headless Chromium against the headless program
# make build-gcc  builds everything with GCC in Release, warnings as errors (tests not run)
# make fuzz   builds the text file reader's fuzz target (sanitizer build) and runs it a short while
# make bench  builds and runs the benchmarks; make bench-window only the window's key latency
# make format        formats every C++ and JavaScript file; make format-check says whether one
#                    is not, lints the JavaScript, and says whether the includes of src/ keep to
#                    the layers
# Each first installs the Debian packages it needs, when some are missing, and the npm packages
# of package-lock.json (the page's bundler, the JavaScript's linter and formatter) when they are
# not there as the lock file has them.

BUILD      ?= build
ASAN_BUILD ?= build-asan
GCC_BUILD  ?= build-gcc
RUN_DIR    ?= run
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080
# Many tests wait (on a window, a process, the clock) more than they compute: CTest runs
# twice as many at a time as there are build jobs.
TEST_JOBS  ?= $(shell echo $$(( $(JOBS) * 2 )))
FUZZ_SECONDS ?= 10

# What the program needs to build and run: clang 14 builds it (it compiles the tests in half
# the time that GCC takes); cmark-gfm and w3m write the user guide in plain text, KVOR4.DOC.
PROGRAM_PACKAGES = clang-14 cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev \
  cmark-gfm w3m
# What the tests need besides: GoogleTest, an X server with its tools for the tests of the
# real window (xclip for its clipboard, openbox for a window manager, x11-utils' xwininfo to
# find a message box), poppler's tools to read back the printer emulator's PDF pages,
# clang's run-time libraries for the sanitizers and the fuzz target of the text file reader,
# and for the installation's test man (with groff), desktop-file-validate, the MIME database
# (shared-mime-info) and what a desktop opens files with: GIO's gio (libglib2.0-bin) and
# xdg-open (xdg-utils).
TEST_PACKAGES = libgtest-dev libgmock-dev xvfb xauth xdotool xclip x11-apps x11-utils \
  openbox poppler-utils libclang-rt-14-dev man-db groff-base desktop-file-utils \
  shared-mime-info libglib2.0-bin xdg-utils
# The GCC build's compiler.
GCC_PACKAGES = g++
# What the benchmarks need besides: Google Benchmark, hyperfine to time whole processes, and
# Vim (with its keymaps) to time them beside; for the window's key latency, X servers of their
# own (Xvfb), xterm with its font to run Vim in, openbox to make both fullscreen, and Python's
# X client library, which sends the keys and reads the screen back.
BENCH_PACKAGES = libbenchmark-dev hyperfine vim xvfb xterm fonts-dejavu-core openbox python3-xlib
# The web page's build (Debian's emscripten, which runs under node; cmark-gfm and w3m write
# its guide), and what its test and benchmark drive it with (poppler's tools read back the
# PDFs it prints).
WEB_PACKAGES = emscripten nodejs python3 cmark-gfm w3m
WEB_TEST_PACKAGES = chromium poppler-utils
# The formatter of .clang-format, git, which lists the files it checks, and python3 for the
# check of the layers (tools/check_layers.py).
FORMAT_PACKAGES = clang-format git python3
# node and npm, which install and run the npm packages of package-lock.json. Where node comes
# from elsewhere with an npm of its own (a package that provides npm), Debian's npm is not
# installed over it.
NODE_PACKAGES = nodejs $(if $(shell command -v npm 2>/dev/null),,npm)
# The JavaScript files that format and format-check take: every one in git.
JS_FILES = $$(git ls-files '*.js' '*.mjs')

# The packages of the list that are not installed.
missing = $(shell for p in $(1); do \
  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "install ok installed" || \
  echo $$p; done)

# The prefix is the installation's only (install gives it to cmake --install): the programs
# find their guide and modules from their own folder, so that `make install PREFIX=...` and
# `make run` configure the build alike and neither reconfigures or recompiles it.
# clang 14 on a folder's first configure: CMake keeps a folder's compiler after that.
CXX_CLANG = CC=clang-14 CXX=clang++-14
# Our own builds stop on a warning; a plain CMake or a packager's build shows it and goes on.
WERROR = -DKVOR_WARNINGS_AS_ERRORS=ON
CONFIGURE = $(CXX_CLANG) cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR)
# The build folder has the tests in when their packages are installed, so that `make run`
# on a new machine needs only the program's packages, and does not take the tests out of a
# folder that `make test` has set up.
TESTS_IF_INSTALLED = -DBUILD_TESTING=$(if $(call missing,$(TEST_PACKAGES)),OFF,ON)

.PHONY: all build run test test-sanitize fuzz bench bench-window install docs-pictures format \
        format-check clean deps-program deps-test deps-bench web web-serve test-web deps-web \
        deps-web-test deps-format build-gcc deps-gcc deps-node deps-npm

all: build

build: deps-program
	$(CONFIGURE) $(TESTS_IF_INSTALLED)
	cmake --build $(BUILD) -j $(JOBS)

# The program runs in a folder of its own, where it keeps its kvor.cfg and the texts it
# saves, apart from the source.
run: deps-program
	$(CONFIGURE) $(TESTS_IF_INSTALLED)
	cmake --build $(BUILD) -j $(JOBS) --target kvor
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(abspath $(BUILD))/src/main/kvor $(ARGS)

# One line that stays on a terminal while the tests run, a line for each failure with its
# output, then the summary.
test: deps-test
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --progress --output-on-failure -j $(TEST_JOBS)

# The sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer), which also
# holds the text file reader's fuzz target: test-sanitize and fuzz configure it alike.
SANITIZE_CONFIGURE = $(CXX_CLANG) cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(WERROR) \
  -DKVOR_SANITIZE=ON -DKVOR_FUZZ=ON -DKVOR_BENCH=OFF -DBUILD_TESTING=ON

# The program, its tools, tests and benchmarks by GCC in Release (-O3), warnings as errors,
# so that a warning that only GCC gives, or only an optimised build, is mended when it comes;
# a distribution builds with GCC. The tests are built, not run: `make test` runs them.
build-gcc: deps-gcc deps-test
	CC=gcc CXX=g++ cmake -S . -B $(GCC_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(WERROR) \
	  -DBUILD_TESTING=ON
	cmake --build $(GCC_BUILD) -j $(JOBS)

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	$(SANITIZE_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --progress --output-on-failure -j $(TEST_JOBS)

# The text file reader under libFuzzer for FUZZ_SECONDS, from the seeds of tests/files/corpus
# (new inputs it finds go to $(ASAN_BUILD)/corpus, not into the source); after
# test-sanitize, only the fuzz target is left to build.
fuzz: deps-test
	$(SANITIZE_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target text_file_fuzzer
	mkdir -p $(ASAN_BUILD)/corpus
	@echo "Fuzzing the text file reader for $(FUZZ_SECONDS) s (log: $(ASAN_BUILD)/fuzz.log)"
	@$(ASAN_BUILD)/tests/files/fuzz/text_file_fuzzer $(ASAN_BUILD)/corpus tests/files/corpus \
	  -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 >$(ASAN_BUILD)/fuzz.log 2>&1 || \
	  { tail -n 60 $(ASAN_BUILD)/fuzz.log; echo "The fuzzer found a failing input (above)."; exit 1; }
	@grep -h -E '^stat::number_of_executed_units' $(ASAN_BUILD)/fuzz.log | \
	  sed 's/.*: */Fuzzing: no failure in /; s/$$/ inputs/'

bench: deps-bench
	$(CONFIGURE) $(TESTS_IF_INSTALLED) -DKVOR_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== bench/vim_compare.sh"; bench/vim_compare.sh $(BUILD)
	@echo "== bench/window_latency.py"; bench/window_latency.py $(BUILD) $(BENCH_WINDOW_ARGS)

# A key's latency in the real window beside Vim in xterm, each on an X server of its own;
# BENCH_WINDOW_ARGS gives the script more, e.g. BENCH_WINDOW_ARGS="--runs 3".
bench-window: deps-bench
	$(CONFIGURE) $(TESTS_IF_INSTALLED)
	cmake --build $(BUILD) -j $(JOBS) --target kvor kvor-convert
	bench/window_latency.py $(BUILD) $(BENCH_WINDOW_ARGS)

# Debian's emscripten runs its JavaScript optimiser under node, which finds the acorn module
# of Debian's node-acorn only here when the machine's node is not Debian's own.
web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web: deps-web
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(WERROR)
	cmake --build $(WEB_BUILD) -j $(JOBS)

# Served as a static host serves it (web/serve.mjs): compressed, cached by the files' names.
web-serve: web
	node web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

# The page in headless Chromium, typed at and compared with the headless program's output
# (its conversions with kvor-convert's, its printed pages with kvor-render's).
test-web: web deps-web-test
	$(CONFIGURE) $(TESTS_IF_INSTALLED)
	cmake --build $(BUILD) -j $(JOBS) --target kvor kvor-convert kvor-render
	KVOR_SITE=$(WEB_BUILD)/site KVOR_PROGRAM=$(BUILD)/src/main/kvor node --test \
	  $$(node --help | grep -q -- --test-concurrency && echo --test-concurrency=$(JOBS)) tests/web/

install: build
	cmake --install $(BUILD) --prefix $(abspath $(PREFIX))

# The pictures of the layouts' keyboard strips that the guide shows, drawn by the program
# headless; after a change to the font, the layouts or the screen, look at them and commit.
docs-pictures: deps-program
	$(CONFIGURE) $(TESTS_IF_INSTALLED)
	cmake --build $(BUILD) -j $(JOBS) --target docs_pictures web_icons

# Installs the packages of the list that are missing: as root through apt-get; as another
# user it prints the line to run.
define install_missing
	@missing="$(strip $(call missing,$(1)))"; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get install -y --no-install-recommends $$missing || \
	      { apt-get update && apt-get install -y --no-install-recommends $$missing; }; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get install -y $$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

deps-program:
	$(call install_missing,$(PROGRAM_PACKAGES))

# One after the other, since apt-get takes a lock.
deps-test: deps-program
	$(call install_missing,$(TEST_PACKAGES))

deps-gcc: deps-program
	$(call install_missing,$(GCC_PACKAGES))

deps-bench: deps-program
	$(call install_missing,$(BENCH_PACKAGES))

deps-web: deps-npm
	$(call install_missing,$(WEB_PACKAGES))

deps-web-test: deps-program deps-web
	$(call install_missing,$(WEB_TEST_PACKAGES))

deps-format: deps-npm
	$(call install_missing,$(FORMAT_PACKAGES))

deps-node:
	$(call install_missing,$(NODE_PACKAGES))

# The npm packages, exactly as package-lock.json has them (npm ci), again whenever the lock
# file changes: npm ci writes node_modules/.package-lock.json last.
deps-npm: node_modules/.package-lock.json

node_modules/.package-lock.json: package.json package-lock.json | deps-node
	npm ci --no-audit --no-fund

format: deps-format
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	node_modules/.bin/prettier --log-level warn --write $(JS_FILES)

# Fails, naming the places, when a C++ or JavaScript file is not as `make format` would leave
# it, when the linter finds a fault in the JavaScript, or when an include of src/ runs against
# the layer table of README.md.
format-check: deps-format
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	node_modules/.bin/prettier --check --log-level warn $(JS_FILES)
	node_modules/.bin/eslint --max-warnings 0 --no-warn-ignored $(JS_FILES)
	python3 tools/check_layers.py

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(GCC_BUILD) $(WEB_BUILD)
