# The two commands a newcomer needs: `make run` and `make test`.
.PHONY: deps run test build-release build-ci bench fuzz clean

deps:
	./scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release

run: build-release
	./scripts/run.sh

test: deps
	./scripts/test.sh

bench: build-release
	./build/release/bench/platform_bench
	./build/release/bench/model_bench
	./build/release/bench/render_bench

clean:
	rm -rf build
