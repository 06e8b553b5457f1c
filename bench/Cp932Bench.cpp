/*
 * Measures CP932 decoding and encoding throughput on about 1 MB of repeated Japanese and ASCII
 * lines.
 */
#include "Cp932Codec.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string japaneseText(size_t byteCount) {
    const std::string line = Cp932Codec::fromUtf8("アウトラインのメモ、漢字とかな。ASCII text too.\r\n");
    std::string text;
    // Whole lines only, so the text can pass byteCount by up to one line.
    while (text.size() < byteCount)
        text += line;
    return text;
}

void BM_Decode1MB(benchmark::State& state) {
    const std::string text = japaneseText(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp932Codec::decode(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Decode1MB);

void BM_Encode1MB(benchmark::State& state) {
    const QString text = Cp932Codec::decode(japaneseText(1 << 20));
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp932Codec::encode(text));
    // text.size() counts UTF-16 code units, not the CP932 bytes produced.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Encode1MB);

} // namespace
