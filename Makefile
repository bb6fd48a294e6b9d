# SPDX-License-Identifier: MIT
# make run    install what is missing, build (Release), start the window
# make test   install what is missing, build with ASan + UBSan, run every test
# make deb    install what is missing, build (Release, Debian's hardening flags), write kolvenar_1.3_*.deb
JOBS      ?= $(shell nproc)
RELEASE   := build/release
TESTBUILD := build/test
# The Qt-free text, JSON, core and code-page unit tests once more with the plain twins of the
# speed kernels alone (-DKOLVENAR_SIMD=OFF), which no other configuration compiles.
PLAINBUILD := build/test-plain
PLAINTESTS := tests/text/simd_test tests/json/json_test tests/core/core_test \
              tests/platform/codepage_test tests/platform/textinbytes_test tests/text/printabletext_test
BENCHBUILD := build/bench
FUZZBUILD := build/fuzz
DEBBUILD  := build/deb
FUZZ_SECONDS ?= 60

.PHONY: run build test bench fuzz deb format install screenshot clean

build:
	scripts/install-deps run
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVENAR_BUILD_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/app/kolvenar

test:
	scripts/install-deps test
	cmake -S . -B $(PLAINBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVENAR_SANITIZE=ON \
	      -DKOLVENAR_BUILD_UI=OFF -DKOLVENAR_SIMD=OFF
	cmake --build $(PLAINBUILD) -j $(JOBS) --target $(notdir $(PLAINTESTS))
	for t in $(PLAINTESTS); do \
	    KOLVENAR_CONFIG=$(CURDIR)/tests/kolvenar-test.conf $(PLAINBUILD)/$$t --gtest_brief=1 || exit 1; \
	done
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

# The package is built with the flags Debian builds its own packages with.
deb:
	scripts/install-deps deb
	flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $$1; }; \
	cmake -S . -B $(DEBBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVENAR_BUILD_TESTS=OFF \
	      -DCMAKE_INSTALL_PREFIX=/usr \
	      -DCMAKE_CXX_FLAGS="$$(flags CXXFLAGS) $$(flags CPPFLAGS)" \
	      -DCMAKE_EXE_LINKER_FLAGS="$$(flags LDFLAGS)"
	cmake --build $(DEBBUILD) -j $(JOBS)
	cd $(DEBBUILD) && cpack -G DEB
	cp $(DEBBUILD)/kolvenar_*.deb .

install: build
	cmake --install $(RELEASE)

screenshot: build
	scripts/screenshot $(RELEASE)/app/kolvenar docs/screenshot.png

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
