# Wraps CMake: `make run` builds the program alone and opens the window, `make test` builds
# and runs every test. Both install the Debian packages they need that are missing first,
# `make run` only those of the program. Both build in the same folder.

BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= $(if $(CI),ON,OFF)
JOBS ?= $(shell nproc)

CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPELMORA_WERROR=$(WERROR)

.PHONY: all deps deps-run build build-program run test test-asan package package-check format clean

all: build

deps-run:
	@scripts/install-deps.sh run

deps:
	@scripts/install-deps.sh test

build-program: deps-run
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DPELMORA_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pelmora-loader

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DPELMORA_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build-program
	$(BUILD_DIR)/app/pelmora-loader

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer; leaks that
# are the libraries' own are listed in tests/lsan-suppressions.txt.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON \
		-DPELMORA_BUILD_TESTS=ON
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
		ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS)

# A Debian package of the program, with its dependencies from dpkg-shlibdeps.
package: build
	cd $(BUILD_DIR) && cpack

package-check: package
	scripts/check-package.sh $(BUILD_DIR)

# Start-up beside its floors and on Wayland, composition and parsing, the slow paths, and
# soundtracks of 10 000 songs.
BENCH_BUILD_DIR ?= build-bench

.PHONY: bench screenshot
bench: deps
	cmake -S . -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_TESTS=OFF \
		-DPELMORA_BUILD_BENCH=ON -DPELMORA_WERROR=$(WERROR)
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	$(BENCH_BUILD_DIR)/bench/compose_bench
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD_DIR)/bench/paste_bench 2>/dev/null
	bench/startup.sh $(BENCH_BUILD_DIR)
	bench/junk.sh $(BENCH_BUILD_DIR)
	bench/wayland.sh $(BENCH_BUILD_DIR)
	bench/queue.sh $(BENCH_BUILD_DIR)
	bench/archive.sh $(BENCH_BUILD_DIR)
	bench/listing.sh $(BENCH_BUILD_DIR)
	bench/setwindow.sh $(BENCH_BUILD_DIR)
	bench/mpris.sh $(BENCH_BUILD_DIR)

# docs/screenshot.png: the window with sample settings; docs/set-window.png: the set window on
# a sample soundtrack; both under Xvfb.
screenshot: build
	scripts/screenshot.sh $(BUILD_DIR)/app/pelmora-loader docs/screenshot.png
	scripts/screenshot.sh $(BUILD_DIR)/app/pelmora-loader docs/set-window.png set

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR) $(BENCH_BUILD_DIR)

# Fuzzes the settings reader, the SPC tag reader and the RAR header walks for FUZZ_SECONDS
# each, starting from the committed seed corpora.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: fuzz
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DPELMORA_BUILD_UI=OFF -DPELMORA_BUILD_TESTS=OFF -DPELMORA_BUILD_FUZZER=ON \
		-DPELMORA_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD_DIR)/corpus $(FUZZ_BUILD_DIR)/spc-corpus $(FUZZ_BUILD_DIR)/archive-corpus
	$(FUZZ_BUILD_DIR)/tests/fuzz/ParseSettingsFuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
		-artifact_prefix=$(FUZZ_BUILD_DIR)/ $(FUZZ_BUILD_DIR)/corpus tests/fuzz/corpus
	$(FUZZ_BUILD_DIR)/tests/fuzz/SpcTagFuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
		-artifact_prefix=$(FUZZ_BUILD_DIR)/ $(FUZZ_BUILD_DIR)/spc-corpus tests/fuzz/spc-corpus
	$(FUZZ_BUILD_DIR)/tests/fuzz/ArchiveHeadersFuzzer -max_total_time=$(FUZZ_SECONDS) \
		-max_len=4096 -artifact_prefix=$(FUZZ_BUILD_DIR)/ $(FUZZ_BUILD_DIR)/archive-corpus \
		tests/fuzz/archive-corpus
