# Shortcuts for those who have make: `make run` and `make test` are the
# scripts ./run and ./test, which need nothing but a shell.
.PHONY: deps run test build-release build-ci bench fuzz clean

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release

run:
	./run

test:
	./test

bench: build-release
	./build/release/bench/platform_bench
	./build/release/bench/model_bench
	./build/release/bench/render_bench

clean:
	rm -rf build
