# Thin driver over CMake. `make test` and `make demo` each set up a fresh
# Debian machine on their own (packages, build, private Wine prefix).
# The three trees are CMakePresets.json's, each named after its preset and
# kept in build/ (`cmake --preset x64 && cmake --build --preset x64` does
# what `make x64` does).
BUILD   := build
X86     := $(BUILD)/x86
X64     := $(BUILD)/x64
# The suites built 32-bit: their own tree (posix thread model, which the
# test framework needs), testing the deliverables in dist/x86.
X86T    := $(BUILD)/x86-tests
JOBS    ?= $(shell nproc)
# The suites spend most of their time waiting on Wine rather than on the
# processors, so twice as many run at once (`make test`'s summary gives the
# x64-suites part's time and processor time, which show how far apart).
SUITE_JOBS ?= $(shell echo $$((2 * $(JOBS))))
# The presets build with Ninja: each tree is one graph, so whatever a goal
# names builds side by side (CMake's makefiles build the goals of one call
# one after another). Ninja picks how many jobs run at once unless JOBS is given.
BUILD_JOBS := $(if $(filter command line environment,$(origin JOBS)),-j $(JOBS))

.PHONY: format format-check tidy release release-check pictures pictures-check all deps build x86 x64 demo-x64 test test-x64 test-x86 x86-tests vm-image check-dist demo meter-screenshots slider-picture watcher-screenshot bench slider-config-screenshot soak soak-x86 fuzz clean

all: build

# Every package the builds, the checks and the pictures use, in one apt-get
# run, so that no goal stops half-way for one of its own. The test machine's
# come with it (vm-image), as `make demo` has no use for an emulator.
deps:
	@tools/install-deps build checks shots

build: deps x86 x64

# Each build configures its tree first (`$(call CONFIGURE,PRESET)`), so a
# fresh checkout needs no separate step and the cache always holds the
# preset's options. A tree that another generator made is configured afresh.
CONFIGURE = grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(BUILD)/$(1)/CMakeCache.txt || \
	rm -rf $(BUILD)/$(1)/CMakeCache.txt $(BUILD)/$(1)/CMakeFiles; \
	cmake --preset $(1) >/dev/null
x86:
	@$(call CONFIGURE,x86)
	cmake --build --preset x86 $(BUILD_JOBS)
x64:
	@$(call CONFIGURE,x64)
	cmake --build --preset x64 $(BUILD_JOBS)

check-dist: x86
	tools/check-dist dist/x86 $(X86)

# The everyday loop: the 64-bit suites under Wine.
test-x64: deps x64
	cd $(X64) && ctest --output-on-failure -j$(SUITE_JOBS)

# The deliverables themselves: the same suites built 32-bit against dist/x86,
# run under 32-bit Wine in an i386 virtual machine (tools/vm). The machine
# image is built once into TS_VM_CACHE (outside the repository) and reused.
test-x86: deps x86 x86-tests vm-image
	tools/vm/run-suites $(X86T)

# Only what the suites run: the programs that load the DLLs for pictures and
# screenshots are 64-bit matters. CTest gives a suite's command only once the
# launcher at its head exists, so that is built first.
x86-tests:
	@$(call CONFIGURE,x86-tests)
	@cmake --build --preset x86-tests --target suite_desktop >/dev/null
	targets=$$(tools/vm/run-suites --targets $(X86T)) && cmake --build --preset x86-tests $(BUILD_JOBS) --target $$targets

vm-image:
	@tools/install-deps vm
	tools/vm/build-image

# Everything, as parts that run side by side where one does not need another's
# output (tools/test-parts). The image starts as soon as its own packages are
# in. No part is niced: on a machine that is busy with other work, a niced
# part would wait behind that work instead of sharing the processor with it.
# Each part's lines are prefixed with its name and kept in $(PARTS)/NAME.log;
# the end gives the times and the logs of the parts that failed.
PARTS := $(BUILD)/parts
# The checks of the tree (layout, analysis, deliverables, release, pictures)
# are CTest tests of the 64-bit tree (label check), and the Wine prefix their
# fixture: the parts are only what CTest cannot do, the builds and the test
# machine beside each other.
TEST_PARTS := deps-vm image deps x86 x86-tests x64 fuzz x64-suites x86-suites
PART = @tools/test-parts run $(PARTS) $(patsubst part-%,%,$@)

test:
	@tools/test-parts begin $(PARTS)
	@status=0; $(MAKE) --no-print-directory -k -j $(addprefix part-,$(TEST_PARTS)) || status=1; \
		tools/test-parts summary $(PARTS) $(TEST_PARTS) || status=1; exit $$status

.PHONY: $(addprefix part-,$(TEST_PARTS))
part-deps-vm:
	$(PART) tools/install-deps vm
part-image: part-deps-vm
	$(PART) tools/vm/build-image
part-deps: part-deps-vm
	$(PART) tools/install-deps build checks shots fuzz
# The builds one after another: each keeps every processor busy by itself,
# and builds side by side only slow each other down, each taking more
# processor time beside the others than alone (the summary's cpu column). The
# 32-bit ones first, so that the test machine, the longest part, runs while
# the 64-bit tree builds and its suites and the analysis run.
part-x86: part-deps
	$(PART) $(MAKE) --no-print-directory x86
part-x86-tests: part-x86
	$(PART) $(MAKE) --no-print-directory x86-tests
part-x64: part-x86-tests
	$(PART) $(MAKE) --no-print-directory x64
# The theme bitmap reader's fuzz target, a fixed number of inputs (tests/fuzz/run).
part-fuzz: part-deps
	$(PART) tests/fuzz/run $(FUZZ) short
# The 64-bit suites and the checks; the deliverables' checks need the 32-bit
# tree, built before the 64-bit one.
part-x64-suites: part-x64
	$(PART) sh -c 'cd $(X64) && ctest --output-on-failure -j$(SUITE_JOBS)'
part-x86-suites: part-x86 part-x86-tests part-image
	$(PART) tools/vm/run-suites $(X86T)

# Every C++ file laid out as .clang-format says; `make format` rewrites those that differ.
format-check:
	@tools/install-deps checks
	tools/check-format
format:
	@tools/install-deps checks
	tools/check-format --fix

# clang-tidy (.clang-tidy, and one in each folder whose names take another
# case) over the plug-ins, common/, host/ and deskhost/, with the 64-bit
# build's compile commands; configuring is enough, no build needed. Tests and
# the bench are left out: their suites hold them. tools/tidy checks a folder's
# files in one run, as walking windows.h and the standard headers is most of
# each file's check (measured in commit 80908b7), and fails when a
# file has a finding or does not parse.
# The folders are the tidy test's (tests/CMakeLists.txt, TS_TIDY_FOLDERS).
tidy:
	@tools/install-deps build checks
	@$(call CONFIGURE,x64)
	cd $(X64) && ctest -R '^tidy$$' --output-on-failure

# The zip a user takes, standing alone (tools/release): the 32-bit DLLs, the readme
# and the user's guide (text, and a page with its pictures), LICENSE, CHANGES.txt and
# SHA256SUMS; release-check checks its files, line endings, checksums and bytes.
VERSION := $(shell head -n 1 VERSION)
RELEASE_ZIP := dist/tesselon-plugins-$(VERSION).zip
release: deps x86
	@tools/release build dist/x86 dist

release-check: release
	tools/release check dist/x86 $(RELEASE_ZIP)

# The user's guide's pictures, made from the real DLLs into docs/pictures
# (committed); pictures-check compares them with fresh ones, size for size.
pictures: deps x64
	tools/pictures

pictures-check: deps x64
	tools/pictures check

# deskhost with every plug-in in a sandbox under build/demo: headless, a PNG
# of the desk; with $$DISPLAY set, interactive (TS_DEMO_HEADLESS=1 forces headless).
# It builds only what it runs: both architectures' DLLs and the host, not the suites.
demo: deps x86 demo-x64
	@tools/demo

demo-x64:
	@$(call CONFIGURE,x64)
	cmake --build --preset x64 $(BUILD_JOBS) --target Meterra Sliderra Trashwatch deskhost demo_hand

# The programs under Wine are given Windows paths (tools/windows-path, the
# rule every script follows). A recipe line sets a shell variable with one
# and goes on only when that worked.
WINE_PREFIX := $(abspath $(X64))/wineprefix

# Pictures of Meterra's dialogs under Xvfb with Wine's x11 driver (not committed).
SHOTS := $(X64)/shots
meter-screenshots: deps x64
	@mkdir -p $(SHOTS)
	@dll=$$(tools/windows-path "$(abspath dist/x64)/Meterra.dll") && \
	tools/wine-shot $(SHOTS)/meter-config.png $(X64)/shots/meter_dialog_show.exe config "$$dll" && \
	tools/wine-shot $(SHOTS)/meter-about.png $(X64)/shots/meter_dialog_show.exe about "$$dll"

# Sliderra drawn through the 64-bit DLL: horizontal and vertical, from theme
# bitmaps and in colours, into $(BUILD)/slider-picture.png.
SLIDER_PICTURE := $(abspath $(BUILD))/slider-picture
slider-picture: deps x64
	@command -v convert >/dev/null || tools/install-deps shots
	@plugins=$$(tools/windows-path "$(abspath dist/x64)") && picture=$$(tools/windows-path "$(SLIDER_PICTURE).bmp") && \
		TS_PLUGIN_DIR="$$plugins" tools/wine-run $(WINE_PREFIX) $(X64)/shots/slider_picture.exe "$$picture" >/dev/null
	convert $(SLIDER_PICTURE).bmp $(SLIDER_PICTURE).png
	@echo "$(SLIDER_PICTURE).png"

# Sliderra's configuration form over a theme folder of three bitmaps (not committed).
slider-config-screenshot: deps x64
	@mkdir -p $(SHOTS)
	@dll=$$(tools/windows-path "$(abspath dist/x64)/Sliderra.dll") && \
	tools/wine-shot $(SHOTS)/slider-config.png $(X64)/shots/slider_config_show.exe "$$dll" && \
	tools/wine-shot $(SHOTS)/slider-config-list.png $(X64)/shots/slider_config_show.exe "$$dll" list

# Trashwatch's properties dialog, the same way.
watcher-screenshot: deps x64
	@mkdir -p $(SHOTS)
	@dll=$$(tools/windows-path "$(abspath dist/x64)/Trashwatch.dll") && \
	tools/wine-shot $(SHOTS)/trashwatch-properties.png $(X64)/shots/trashwatch_properties_show.exe "$$dll"

# The benchmark, not part of `make test` (its smoke run is): prints one table
# and writes it to bench/results.md. Run it on a quiet machine.
bench: deps build
	@plugins=$$(tools/windows-path "$(abspath dist/x64)") && out=$$(tools/windows-path "$(abspath bench/results.md)") && \
		TS_PLUGIN_DIR="$$plugins" tools/wine-run $(WINE_PREFIX) $(X64)/bench/tsbench.exe --out "$$out"
	@printf '\nWhere the bytes of each 32-bit DLL come from (its link map; zero-filled data takes no room):\n\n' >> bench/results.md
	@tools/dll-split $(X86) dist/x86 | tee -a bench/results.md

# The long run, not part of `make test` (its one-minute smoke is): every
# plug-in at 1,000,000 calls or more and 1,000 load/unload cycles under Wine's
# heap checking, writing bench/robustness.md (tools/soak). A failure prints
# its seed; SOAK_SEED=N replays it. soak-x86: the 32-bit DLLs in the test
# machine at 100,000 calls each.
SOAK_MINUTES ?= 20
SOAK_SEED ?=
soak: deps x64
	@tools/soak x64 $(X64) $(SOAK_MINUTES) "$(SOAK_SEED)"

soak-x86: deps x86 vm-image
	@$(MAKE) --no-print-directory x86-tests
	@cmake --preset x86-tests -DTS_SOAK_SEED="$(or $(SOAK_SEED),$(shell od -An -N4 -tu4 /dev/urandom | tr -d ' '))" >/dev/null
	@status=0; tools/vm/run-suites $(X86T) -C soak -R '^soak_full_' || status=1; \
		tools/soak x86 $(X86T) || status=1; exit $$status

# The theme bitmap reader fuzzed for FUZZ_MINUTES (default 10) in each of its
# native 64-bit and 32-bit builds side by side, with AddressSanitizer and
# UndefinedBehaviorSanitizer (tests/fuzz/run). The corpus grows in
# build/fuzz/ARCH/corpus from one run to the next; an input that fails is
# printed and kept in build/fuzz/ARCH/crashes. `make test` runs a short one.
FUZZ := $(BUILD)/fuzz
FUZZ_MINUTES ?= 10
fuzz:
	@tools/install-deps fuzz
	tests/fuzz/run $(FUZZ) $$(($(FUZZ_MINUTES) * 60))

clean:
	rm -rf $(BUILD) dist
