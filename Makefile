# SPDX-License-Identifier: MIT
# make run    install what is missing, build (Release), start the window
# make test   install what is missing, build with ASan + UBSan, run every test
JOBS      ?= $(shell nproc)
RELEASE   := build/release
TESTBUILD := build/test
BENCHBUILD := build/bench
FUZZBUILD := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: run build test bench fuzz format install screenshot clean

build:
	scripts/install-deps run
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVENAR_BUILD_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/app/kolvenar

test:
	scripts/install-deps test
	cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVENAR_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps bench
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVENAR_BUILD_TESTS=OFF -DKOLVENAR_BUILD_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	scripts/run-benchmarks $(BENCHBUILD)

fuzz:
	scripts/install-deps fuzz
	CXX=clang++ cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVENAR_BUILD_TESTS=OFF -DKOLVENAR_BUILD_UI=OFF -DKOLVENAR_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZBUILD) $(FUZZ_SECONDS)

install: build
	cmake --install $(RELEASE)

screenshot: build
	scripts/screenshot $(RELEASE)/app/kolvenar docs/screenshot.png

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
