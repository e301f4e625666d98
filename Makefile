# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, and starts the composer
#   make test  installs what is missing, builds, and runs every test:
#              the normal build, the sanitizer build and the fuzzers; it
#              also builds the Release configuration packagers build
#              (warnings are errors there too; its tests are the normal
#              build's and are not run again)
#   make deb   installs what is missing, builds, and makes the Debian package
# and, not part of make test:
#   make fuzz-long  runs every fuzz target for FUZZ_LONG_SECONDS (default
#                   600), six at a time and niced, and prints for each the
#                   inputs run, inputs per second and coverage; FUZZ_RUNS=n
#                   also ends a target after n inputs
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 600
FUZZ_LONG_JOBS ?= 6
FUZZ_RUNS ?=
CMAKE_GEN := -G Ninja

.PHONY: run test deb deps build build-asan build-release build-fuzz test-normal test-asan test-fuzz fuzz-long clean

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUAVLET_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-release: deps
	cmake -S . -B $(RELEASE_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUAVLET_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

run: build
	tools/run-composer $(BUILD)

deb: build
	cmake --build $(BUILD) --target deb

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzzers' corpora are replayed at the end through the sanitizer
# build, which has the checks the fuzz build leaves out.
test-fuzz: build-fuzz build-asan
	FUZZ_RECHECK=$(ASAN_BUILD) tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-long: build-fuzz build-asan
	FUZZ_RECHECK=$(ASAN_BUILD) FUZZ_JOBS=$(FUZZ_LONG_JOBS) FUZZ_RUNS=$(FUZZ_RUNS) tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_LONG_SECONDS)

test: test-normal test-asan test-fuzz build-release

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
