# Thin driver over CMake. `make test` and `make demo` each set up a fresh
# Debian machine on their own (packages, build, private Wine prefix).
BUILD   ?= build
X86     := $(BUILD)/x86
X64     := $(BUILD)/x64
JOBS    ?= $(shell nproc)
WINE64  ?= /usr/lib/wine/wine64
PREFIX  := $(abspath $(X64))/wineprefix

.PHONY: all deps build x86 x64 test test-x64 test-x86 x86-tests vm-image check-dist demo clean

all: build

deps:
	@tools/install-deps build

build: deps x86 x64

$(X86)/Makefile:
	cmake -S . -B $(X86) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake
$(X64)/Makefile:
	cmake -S . -B $(X64) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake -DTS_BUILD_TESTS=ON

x86: $(X86)/Makefile
	$(MAKE) -C $(X86) -j$(JOBS) --no-print-directory
x64: $(X64)/Makefile
	$(MAKE) -C $(X64) -j$(JOBS) --no-print-directory

check-dist: x86
	tools/check-dist dist/x86

# The everyday loop: the 64-bit suites under Wine.
test-x64: deps x64
	cd $(X64) && ctest --output-on-failure -j$(JOBS)

# The deliverables themselves: the same suites built 32-bit against dist/x86,
# run under 32-bit Wine in an i386 virtual machine (tools/vm). The machine
# image is built once into TS_VM_CACHE (outside the repository) and reused.
test-x86: deps x86-tests vm-image
	tools/vm/run-suites $(X86)

x86-tests: $(X86)/Makefile
	@grep -q '^TS_BUILD_TESTS:BOOL=ON' $(X86)/CMakeCache.txt || cmake $(X86) -DTS_BUILD_TESTS=ON >/dev/null
	$(MAKE) -C $(X86) -j$(JOBS) --no-print-directory

vm-image:
	@tools/install-deps vm
	tools/vm/build-image

test: deps build check-dist test-x64 test-x86

demo: deps build
	@tools/wine-prefix $(PREFIX)
	@WINEPREFIX=$(PREFIX) WINEDEBUG=-all $(WINE64) dist/x64/meterdemo.exe "Z:$(subst /,\\,$(abspath dist/x64))"

clean:
	rm -rf $(BUILD) dist
