# Top-level entry points. `make test` and `make demo` work on a fresh Debian 12
# machine as root: they install what is missing first.
JOBS        ?= $(shell nproc)
TEST_BUILD  ?= build/test
REL_BUILD   ?= build/release
GENERATOR   := -G Ninja

.PHONY: all deps test build-test bench build-release clean

all: build-release

deps:
	scripts/install-deps

# Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer), every test
# through ctest; window tests get a virtual X display.
build-test: deps
	cmake -S . -B $(TEST_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

test: build-test
	cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j $(JOBS) --timeout 600

build-release: deps
	cmake -S . -B $(REL_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZELVO_BUILD_TESTS=OFF
	cmake --build $(REL_BUILD) -j $(JOBS)

# Benchmarks print their ratio against a baseline measured in the same run.
# Only the programs run: the build folder also holds bench_*_autogen folders.
bench: build-release
	@for b in $(REL_BUILD)/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; "$$b" || exit 1; \
	done

clean:
	rm -rf build

# ThreadSanitizer build of every test program; runs the concurrency suites
# (named ...Concurrency) and the worker pool's tests. CI runs it after make test.
TSAN_BUILD  ?= build/tsan
TSAN_TESTS  ?= Concurrency|JobsPool
.PHONY: tsan
tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_SANITIZE=OFF \
	  -DZELVO_BUILD_BENCH=OFF -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -R '$(TSAN_TESTS)' --timeout 600
