# Shortcuts for those who have make: `make run` and `make test` are the
# scripts ./run and ./test, which need nothing but a shell.
.PHONY: deps run test build-release build-ci bench fuzz packages clean

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release

# The two Debian packages, in build/package, and their checks.
packages: deps
	cmake --workflow --preset package
	./scripts/check-packages.sh build/package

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
