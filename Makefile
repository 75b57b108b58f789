# The two commands of a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
CORPUS ?= $(CURDIR)/build/corpus
CORPUS_SCRIPT := bench/make_corpus.py

FUZZ_SECONDS ?= 60

.PHONY: all deps format-check test run release bench fuzz clean

all: release

deps:
	@bash scripts/install-deps.sh

build/asan/CMakeCache.txt: | deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTSR_SANITIZE=ON -DTSR_BUILD_TESTS=ON

build/release/CMakeCache.txt: | deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTSR_BUILD_TESTS=OFF

build/fuzz/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSR_FUZZ=ON -DTSR_BUILD_TESTS=OFF

build/bench/CMakeCache.txt: | deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTSR_BUILD_TESTS=OFF -DTSR_BUILD_BENCH=ON

format-check: deps
	@bash scripts/check-format.sh

# The outline parsers' answers are also held on the markup benchmark text.
test: deps format-check build/asan/CMakeCache.txt $(CORPUS)/c_like.c
	cmake --build build/asan -j $(JOBS)
	cd build/asan && TSR_BENCH_CORPUS=$(CORPUS) ctest --output-on-failure -j $(JOBS)

release: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS)

# The file the editor opens; `make run RUN_FILE=path` opens another.
RUN_FILE ?= tests/editctrl/samples/sample.ps1

run: release
	@bash scripts/run.sh build/release/tessarine $(RUN_FILE)

# The three benchmark texts, written together.
$(CORPUS)/c_like.c: $(CORPUS_SCRIPT)
	python3 $(CORPUS_SCRIPT) $(CORPUS)

bench: deps build/bench/CMakeCache.txt $(CORPUS)/c_like.c
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; TSR_BENCH_CORPUS=$(CORPUS) $$b || exit 1; done

# Builds every fuzz target with clang and runs each in turn for FUZZ_SECONDS.
fuzz: deps build/fuzz/CMakeCache.txt
	cmake --build build/fuzz --target fuzz_all -j $(JOBS)
	@bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
