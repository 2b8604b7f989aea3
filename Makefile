# make        set up and build everything
# make run    set up, build and start the program
# make test   set up, build and run every test
# make bench  set up, build and run the benchmarks
# make fuzz   build the fuzz targets with clang and sanitizers and run them
# make fuzz-ci  the same, each target for a few seconds (what CI runs)
# make sanitize  build and run every test under AddressSanitizer and UBSan
# make vatbook-check  list the VAT books of a generated million-line year

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench clean fuzz fuzz-ci sanitize vatbook-check

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/app/lodrix

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Only the benchmark programs: bench/ also holds their build folders.
bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$(basename $$b)"; $$b || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR)

# The VAT books of a generated year (about 190,000 invoices) listed through
# their dialog to PDF and to a spreadsheet, read back and checked against
# the database's own sums; `make test` runs the same check on a small year.
VATBOOK_LINES ?= 1000000

vatbook-check: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target journal_ui_tests
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen LODRIX_VATBOOK_LINES=$(VATBOOK_LINES) \
	  tests/journal/ui/journal_ui_tests --gtest_filter='VatBookYear*'

# Fuzz targets: built with clang and sanitizers in their own folder. Each
# runs once over every seed (fuzz/seeds/<name>/ and the large ones that
# fuzz/large_seeds.py writes), then for FUZZ_RUNS mutated inputs of at most
# FUZZ_MAX_LEN bytes (or as FUZZ_LIMIT says). Not part of `make test`.
FUZZ_DIR ?= build-fuzz
FUZZ_RUNS ?= 20000
FUZZ_LIMIT ?= -runs=$(FUZZ_RUNS)
FUZZ_MAX_LEN ?= 131072
# The system libraries' own leaks at exit (fonts, for the mini-markup
# target) are those `make sanitize` forgives too.
FUZZ_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

fuzz:
	@scripts/setup fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DLODRIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target lodrix_fuzz
	@set -e; for b in $(FUZZ_DIR)/fuzz/fuzz_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  name=$${b##*/fuzz_}; corpus=$(FUZZ_DIR)/corpus/$$name; large=$(FUZZ_DIR)/large-seeds/$$name; \
	  mkdir -p $$corpus $$large $(FUZZ_DIR)/artifacts; python3 fuzz/large_seeds.py $$name $$large; \
	  echo "== $$name"; start=$$(date +%s); \
	  $(FUZZ_ENV) $$b $$(find fuzz/seeds/$$name $$large -type f); \
	  $(FUZZ_ENV) $$b $(FUZZ_LIMIT) -max_len=$(FUZZ_MAX_LEN) -rss_limit_mb=4096 -artifact_prefix=$(FUZZ_DIR)/artifacts/$$name- \
	    $$corpus fuzz/seeds/$$name; \
	  echo "== $$name: seeds and $(FUZZ_LIMIT) in $$(( $$(date +%s) - start )) s"; \
	done

# What CI runs after the tests, so that the fuzz build cannot break unseen:
# every target built, run over its seeds, then for FUZZ_SECONDS of inputs.
FUZZ_SECONDS ?= 5

fuzz-ci:
	@$(MAKE) --no-print-directory fuzz FUZZ_LIMIT=-max_total_time=$(FUZZ_SECONDS)

# Every test under AddressSanitizer and UBSan, in its own build folder; a
# report stops the test that made it, which fails. Leaks are reported too,
# except those of the system libraries listed in scripts/lsan.supp; the one
# system library ASan misreads is in scripts/asan.supp.
SANITIZE_DIR ?= build-sanitize

sanitize: setup
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DLODRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$(CURDIR)/scripts/asan.supp \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
