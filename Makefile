# The README's commands. Each installs what is missing, configures, builds and
# runs; the real work is CMake's and CTest's.
BUILD ?= build
JOBS ?= $(shell nproc)
# Further CMake options for the main build, e.g. CMAKE_OPTIONS=-DVYR_WERROR=ON.
CMAKE_OPTIONS ?=

.PHONY: deps build test test-asan clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Mesa's llvmpipe renders on the calling thread here, and its shader cache is
# off: its rasterizer threads end at exit, and the cache's thread may still
# be writing a shader it has just compiled then; LeakSanitizer's check at
# exit, which stops every thread, crashes ("Tracer caught signal 11") when
# one is still busy. The threads and the cache are used in the plain suite.
test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVYR_SANITIZE=ON -DVYR_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The 32-bit x86 reference build: the unit and module suite built with -m32
# against the i386 libraries, where the table sizes are 396, 356 and 20.
BUILD32 ?= build-32
.PHONY: test32
test32:
	scripts/install-deps i386
	cmake -S . -B $(BUILD32) -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux-gnu.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_HOST=OFF -DVYR_BENCH=OFF
	cmake --build $(BUILD32) -j $(JOBS)
	ctest --test-dir $(BUILD32) --output-on-failure -j $(JOBS)

# The libFuzzer targets, each run for FUZZ_SECONDS (JOBS of them at a time)
# from the seed corpora the project's own builders write; any finding fails
# (fuzz/run).
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	scripts/install-deps fuzz
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_FUZZ=ON -DVYR_HOST=OFF -DVYR_BENCH=OFF -DBUILD_TESTING=OFF
	cmake --build $(BUILD_FUZZ) --target vyr_fuzzers -j $(JOBS)
	FUZZ_JOBS=$(JOBS) fuzz/run $(BUILD_FUZZ)/fuzz $(FUZZ_SECONDS)

# The suite under valgrind memcheck, the end-to-end tests included (the
# plugin loaded through the module server, and vekhost, followed into the
# test's child processes, driving it): an invalid access, a use of an
# uninitialised value or a leak fails the test, except what
# tests/valgrind.supp keeps on purpose. Valgrind reports on the test's own
# standard error (ctest then finds no log file of its own, which it says for
# every test: that line is dropped), so a child's report also fails the test
# that checks its output. Death tests are left out: their children die by
# design; so are the package tests, whose programs are a plain build of the
# same sources that the end-to-end tests already run under valgrind, and the
# validator's defective modules and its report tests, whose modules crash,
# hang, leak and touch freed memory on purpose, in checks whose time limits
# valgrind's pace would overrun (its usage errors do run); so is the replay
# of a module's double free, which valgrind's allocator reports and survives
# where the C library's aborts, and the validator's --sanitize, whose
# AddressSanitizer runtime cannot run under valgrind. The SDK's builds (the
# template, the examples, the host application, the installed tree) run the
# same host as the other tests, after minutes of compiling that valgrind
# does not follow, and the validator is followed through vyrview alone: the
# SDK's examples, the other good plugins and the plugins' own answer files
# stay in the plain and the sanitizer suites. The thinned-against-full
# pictures draw long paths eight times over; the thinner's own unit test
# runs here, and the run of valgrind that a test makes itself stays out. The
# videos are encoded by FFmpeg's libraries and theirs (GnuTLS among them),
# which keep what they allocate until the process ends: the PNG sequences
# and the refusals of --animate run here, the videos in the other suites.
# Of the tables of pictures and folders that run the same code on other
# data (the heatmap's cells, the shader cache's folders, the comparison's
# pictures, the map's ceiling, every export format), one case each runs
# here, the rest in the plain and sanitizer suites, so that the two-core
# run stays within its time. A unit
# test program runs as one test here, all its cases in one process, rather
# than one process per case (see vyr_discover_unit_tests in tests/). Mesa's
# llvmpipe renders on the calling thread: valgrind runs one thread at a time
# anyway, and a picture drawn without the rasterizer's threads takes half
# the time under it (the threads are Mesa's, tested in the plain suite).
MEMCHECK_EXCLUDE ?= Death|^Deb|ValidateDefectTest|ValidateReport|ValidateRunner.TheReplayCommandLine|ValidateRunner.Sanitize|^SdkTest|^Examples/SdkExample|^Ways/SdkPluginBuild|^Ways/SdkHostApp|ValidateGoodPluginTest.*/(hello|sound|config_plugin|api_modules)|ValidateAnswerTest|ThinningTest|ValgrindArguments|AnimateVideoTest|HeatPictureTest.*/(Traffic|TimeSpentHasNo)|ShaderCache.*/(Folder|Link|OwnFolderToBeMade)|Export.EveryFormat|Map.ACeiling|Viewer.Compare(Frames|Marks|Draws)
MEMCHECK_OPTIONS = -q --log-fd=2 --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
	--errors-for-leak-kinds=definite,indirect,possible --num-callers=40 --keep-debuginfo=yes \
	--trace-children=yes --trace-children-skip=/usr/*,/bin/*,/sbin/*,/lib/*
.PHONY: memcheck
memcheck: build
	scripts/install-deps memcheck
	{ LP_NUM_THREADS=0 ctest --test-dir $(BUILD) -T memcheck -C memcheck -LE grouped -E '$(MEMCHECK_EXCLUDE)' --output-on-failure -j $(JOBS) \
		--overwrite MemoryCheckCommand=/usr/bin/valgrind \
		--overwrite 'MemoryCheckCommandOptions=$(MEMCHECK_OPTIONS)' \
		--overwrite MemoryCheckSuppressionFile=$(CURDIR)/tests/valgrind.supp 2>&1; \
		echo $$? >$(BUILD)/memcheck.status; } | grep -v '^Cannot find memory tester output file'
	exit $$(cat $(BUILD)/memcheck.status)

# The soak runs: 100,000 loads of a recording and 1,000 rounds of a module
# server, each checking memory and open files against its first round; then
# the module server against its reference over 20,000 random graphs per
# family and variant (the normal suite plays 300), its cases split into JOBS
# shards that run side by side: it is nearly all of the soak's time.
.PHONY: soak
soak: build
	$(BUILD)/bench/soak_load
	$(BUILD)/bench/soak_server
	seq 0 $$(($(JOBS) - 1)) | xargs -P $(JOBS) -I @ env GTEST_TOTAL_SHARDS=$(JOBS) GTEST_SHARD_INDEX=@ \
		$(BUILD)/tests/vonex/vonex_differential_test --graphs=20000

# vekhost validate on the project's plugin and on the SDK's example plugin
# (built beside the validator's test modules): every check must pass, and
# none may warn.
VALIDATE_MODULES = $(BUILD)/modules/vyrview.so $(BUILD)/tests/modules/validate/hello.so
.PHONY: validate
validate: build
	GALLIUM_DRIVER=llvmpipe $(BUILD)/vekhost validate $(VALIDATE_MODULES) >$(BUILD)/validate.txt; \
		status=$$?; cat $(BUILD)/validate.txt; \
		[ $$status -eq 0 ] && ! grep -q '^WARN' $(BUILD)/validate.txt

# The demo: vyrgen writes a sample recording, vekhost loads it (printing its
# header) and renders the 3D view to a picture; `make view` opens the same
# recording in the view window (a desktop's display is needed). Both say in
# a few lines what they do: the build's output goes to a log, whose end is
# shown when the build fails.
DEMO_DIR ?= $(BUILD)/demo
DEMO_RECORDING = $(DEMO_DIR)/demo.vyr_3.dat
DEMO_LOG = $(DEMO_DIR)/build.log
.PHONY: demo demo-build demo-recording view
demo-build:
	@mkdir -p $(DEMO_DIR)
	@echo "demo: building vekhost, vyrview and vyrgen (the log is $(DEMO_LOG))"
	@{ scripts/install-deps && cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo && \
		cmake --build $(BUILD) -j $(JOBS); } >$(DEMO_LOG) 2>&1 || \
		{ echo "demo: the build failed; the end of $(DEMO_LOG):"; tail -n 25 $(DEMO_LOG); exit 1; }

demo-recording: demo-build
	@echo "demo: writing a sample recording with vyrgen"
	@$(BUILD)/vyrgen --shape helix --nodes 400 --turns 4 --radius 320 --height 384 --map ashfen \
		$(DEMO_RECORDING) >>$(DEMO_LOG)

demo: demo-recording
	@echo "demo: vekhost load $(DEMO_RECORDING) --render $(DEMO_DIR)/demo.png"
	@GALLIUM_DRIVER=llvmpipe $(BUILD)/vekhost -q load $(DEMO_RECORDING) --render $(DEMO_DIR)/demo.png
	@echo "demo: the picture is $(abspath $(DEMO_DIR))/demo.png"

view: demo-recording
	@echo "view: vekhost view --watch load $(DEMO_RECORDING) (H in the window lists the keys)"
	@GALLIUM_DRIVER=llvmpipe $(BUILD)/vekhost view -q --watch load $(DEMO_RECORDING)

# The Debian packages vekhost and libvonex-dev, in $(BUILD)/deb: built in a
# configure of their own ($(BUILD)/deb-build, for /usr, with Debian's flags),
# then checked by lintian, whose errors fail the target. The test suite's
# package build uses the same folder: whichever runs second compiles only
# what changed.
.PHONY: deb
deb:
	scripts/install-deps deb
	JOBS=$(JOBS) packaging/build-debs $(CURDIR) $(BUILD)/deb-build $(BUILD)/deb
	lintian --fail-on error $(BUILD)/deb/*.deb

# The SDK's API reference, made by Doxygen from the installed headers into
# $(BUILD)/docs/html (any warning fails it); cmake --install puts it in
# share/doc/vonex/html.
.PHONY: docs
docs:
	scripts/install-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_DOCS=ON
	cmake --build $(BUILD) --target docs
	@echo "docs: the API reference is $(abspath $(BUILD))/docs/html/index.html"

# The C and C++ lines changed since the tree took up .clang-format, checked
# against it (scripts/check-format).
.PHONY: format-check
format-check:
	scripts/install-deps format
	scripts/check-format

clean:
	rm -rf $(BUILD) build-asan $(BUILD32) $(BUILD_FUZZ)
