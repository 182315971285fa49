// What a downloaded profile picture costs the HTTP worker to decode: a typical 256 x 256 picture
// and the largest one accepted, as JPEG and PNG.

#include <benchmark/benchmark.h>

#include "backends/pictures/PngJpegPictures.h"
#include "tests/support/Pictures.h"

namespace arbook {
namespace {

void Decode(benchmark::State& state, const std::string& bytes) {
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    for (auto _ : state) {
        DecodedPicture decoded = DecodePicture(view);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

void BM_DecodeJpeg(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Decode(state, test::EncodeJpeg(side, side));
}
BENCHMARK(BM_DecodeJpeg)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_DecodePng(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Decode(state, test::EncodePng(side, side));
}
BENCHMARK(BM_DecodePng)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

// A header that claims too many pixels is refused before anything is allocated.
void BM_RefuseOversizedHeader(benchmark::State& state) {
    const std::string bytes = test::EncodeJpeg(64, 64);
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    for (auto _ : state) {
        DecodedPicture decoded = DecodePicture(view, 1000);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_RefuseOversizedHeader);

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
