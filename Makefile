# Top-level entry points. `make test` and `make demo` work on a fresh Debian 12
# machine as root: they install what is missing first.
JOBS        ?= $(shell nproc)
TEST_BUILD  ?= build/test
REL_BUILD   ?= build/release
GENERATOR   := -G Ninja

.PHONY: all deps test build-test bench build-release demo clean

all: build-release

deps:
	scripts/install-deps

# Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer), every test
# through ctest; window tests get a virtual X display.
build-test: deps
	cmake -S . -B $(TEST_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

# -noreset: an X server resets when its last client leaves, and a test that
# connects during the reset is refused ("could not connect to display"); with
# many short test processes that moment comes often. A run whose only
# failures are the leak checker's own crashes at exit runs those tests once
# more (scripts/rerun-tracer-crashes).
test: build-test
	cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  sh -c 'xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" ctest --output-on-failure -j $(JOBS) --timeout 600 || \
	    $(CURDIR)/scripts/rerun-tracer-crashes'

build-release: deps
	cmake -S . -B $(REL_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZELVO_BUILD_TESTS=OFF
	cmake --build $(REL_BUILD) -j $(JOBS)

# The demo: vexlor-host runs the worker's three modes on a photograph (the
# CC0-1.0 dandelion meadow of the Debian package lomiri-wallpapers-16.04,
# 5312x2988) and writes the results into build/demo.
DEMO_DIR    ?= build/demo
DEMO_PHOTO  ?= /usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg

demo: deps
	cmake -S . -B $(REL_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZELVO_BUILD_TESTS=OFF
	cmake --build $(REL_BUILD) -j $(JOBS) --target vexlor-host vexlor-worker
	mkdir -p $(DEMO_DIR)
	@for m in 1 2 3; do \
	  echo "== vexlor-host --mode $$m $(DEMO_PHOTO) $(DEMO_DIR)/seeding-mode$$m.png"; \
	  $(REL_BUILD)/bin/vexlor-host --overwrite --mode $$m $(DEMO_PHOTO) $(DEMO_DIR)/seeding-mode$$m.png || exit $$?; \
	done
	@echo "== outputs"
	@for f in $(DEMO_DIR)/seeding-mode1.png $(DEMO_DIR)/seeding-mode2.png $(DEMO_DIR)/seeding-mode3.png; do \
	  set -- $$(od -An -tu1 -j16 -N8 $$f); \
	  echo "$$f: $$(( ($$1<<24)|($$2<<16)|($$3<<8)|$$4 ))x$$(( ($$5<<24)|($$6<<16)|($$7<<8)|$$8 )) PNG, $$(wc -c < $$f) bytes"; \
	done

# Benchmarks print their ratio against a baseline measured in the same run
# (warmed up, medians of several rounds); at the end one summary line per
# benchmark. Only the programs run: the build folder also holds
# bench_*_autogen folders. The GL ones (bench_gl_*) draw on a virtual X
# display of their own.
bench: build-release
	@summary=$$(mktemp); status=$$(mktemp); trap 'rm -f "$$summary" "$$status"' EXIT; \
	for b in $(REL_BUILD)/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; \
	  case "$$(basename $$b)" in \
	    bench_gl_*) run="DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus xvfb-run -a -s '-screen 0 1920x1200x24'" ;; \
	    *) run="" ;; \
	  esac; \
	  { eval "$$run \"$$b\""; echo $$? > "$$status"; } | tee -a "$$summary"; \
	  [ "$$(cat "$$status")" = 0 ] || exit 1; \
	done; \
	echo "== summary"; grep '^summary ' "$$summary" | sed 's/^summary //'

clean:
	rm -rf build

# ThreadSanitizer build of every test program; runs the concurrency suites
# (named ...Concurrency) and the worker pool's tests. CI runs it after make test.
# None of them compiles OpenCL programs: the kernel-cache fixture stays out.
TSAN_BUILD  ?= build/tsan
TSAN_TESTS  ?= Concurrency|JobsPool
.PHONY: tsan
tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_SANITIZE=OFF \
	  -DZELVO_BUILD_BENCH=OFF -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/scripts/tsan.supp \
	  ctest --output-on-failure -R '$(TSAN_TESTS)' -FS OpenCLPrograms --timeout 600
