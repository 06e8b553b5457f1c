/*
 * Times the search engine on a generated 50 MB text and sets each result beside grep on a file of
 * the same bytes. The corpus is built once, on first use: template lines chosen by a fixed
 * pseudo-random sequence, each with a counter, then one last line whose two needles have known
 * byte offsets; the text is also written to a temporary file that the destructor removes.
 * findNeedle times one search from the start and checks where it landed, countHits times a walk
 * through every hit, and both keep their fastest iteration for report.
 */
#include "HTSearch.h"

#include "Cp932Codec.h"
#include "support/GrepCount.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// The engine against `LC_ALL=C grep -c -F` on the same 50 MB: ratio = ours / grep, best of
// several runs each, grep's page cache warmed by a first run.
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Corpus {
    std::string text;
    std::string path;
    int asciiNeedle = -1;
    int japaneseNeedle = -1;

    static const Corpus& get() {
        // A function-local static, so the first benchmark to ask pays for building the corpus,
        // before its own loop.
        static const Corpus corpus;
        return corpus;
    }

    Corpus() {
        struct Line {
            std::string head;
            std::string tail; // a number goes in between
        };
        const auto line = [](const char* head, const char* tail) {
            return Line{Cp932Codec::fromUtf8(head), Cp932Codec::fromUtf8(tail)};
        };
        const std::vector<Line> lines = {
            line("アウトラインのメモ、漢字とかな。ASCII text too ", "\r\n"),
            line("第", "章 会議の議事録：参加者は田中、鈴木、佐藤の三名。\r\n"),
            line("TODO: review the outline before Friday (item ", ")\r\n"),
            line("ｶﾀｶﾅ ﾊﾝｶｸ もまざる行です。ｳﾞｧｲｵﾘﾝ ", "\r\n"),
            line("東京都千代田区 1-2-", " ビル5F 電話 03-1234-5678\r\n"),
            line("    インデントされた行　全角スペース　あり", "\r\n"),
            line("The quick brown fox jumps over the lazy dog; memo ", ".\r\n"),
            line("ひらがなばかりのぎょうもときどきあります", "ばんめ\r\n"),
        };
        // 50 MiB is 52,428,800 bytes; the loop stops after the first line that crosses it, and the
        // 256 spare bytes leave room for that line and the last one.
        const std::size_t targetBytes = 50u << 20;
        text.reserve(targetBytes + 256);
        // A fixed seed gives the same corpus on every run; bits from 16 up are used because the
        // low bits of this power-of-two generator repeat in short cycles.
        std::uint32_t seed = 12345;
        for (unsigned n = 0; text.size() < targetBytes; ++n) {
            seed = seed * 1103515245u + 12345u;
            const Line& l = lines[(seed >> 16) % lines.size()];
            text += l.head;
            text += std::to_string(n % 1000);
            text += l.tail;
        }
        const std::string last = Cp932Codec::fromUtf8("最後の行: needle と 針の穴\r\n");
        // The offsets are taken before last is appended, so text.size() is where last will begin;
        // adding the position inside last gives the absolute byte offset findNeedle expects.
        asciiNeedle = static_cast<int>(text.size() + last.find("needle"));
        japaneseNeedle = static_cast<int>(text.size() + last.find(Cp932Codec::fromUtf8("針の穴")));
        text += last;

        char name[] = "/tmp/htsearch-bench-XXXXXX";
        // If mkstemp fails, path stays empty: no file is written, the destructor unlinks nothing,
        // and grep is handed an empty path.
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        path = name;
        // write may take fewer bytes than asked, so the loop continues from done; on an error it
        // stops, leaving a short file.
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    ~Corpus() {
        if (!path.empty())
            unlink(path.c_str());
    }
    // Copying is removed so only one object owns the file and unlinks it.
    Corpus(const Corpus&) = delete;
    Corpus& operator=(const Corpus&) = delete;
};

struct GrepRun {
    double bestSeconds = std::numeric_limits<double>::infinity();
    long count = -1; // matching lines
};

GrepRun runGrep(const std::string& pattern, const std::string& path) {
    GrepRun run;
    grepCount(pattern, path); // warm the page cache and grep itself
    for (int i = 0; i < 7; ++i) {
        const Clock::time_point start = Clock::now();
        run.count = grepCount(pattern, path);
        run.bestSeconds = std::min(run.bestSeconds, secondsSince(start));
    }
    return run;
}

void report(benchmark::State& state, double oursSeconds, const GrepRun& grep) {
    state.counters["ours_ms"] = oursSeconds * 1e3;
    state.counters["grep_ms"] = grep.bestSeconds * 1e3;
    // Above 1 means slower than grep: 30 ms against 15 ms gives 2.
    state.counters["ratio"] = oursSeconds / grep.bestSeconds;
    state.counters["grep_lines"] = static_cast<double>(grep.count);
}

void findNeedle(benchmark::State& state, const std::string& needle, int expectedStart, unsigned options = hsForward) {
    const Corpus& corpus = Corpus::get();
    // Prepared once outside the loop, so only find itself is timed.
    const SearchPattern pattern = SearchPattern::prepare(needle, options);
    double best = std::numeric_limits<double>::infinity();
    SearchHit hit;
    for (auto _ : state) {
        // A clock of its own per iteration keeps the fastest pass, apart from the framework's
        // average.
        const Clock::time_point start = Clock::now();
        hit = pattern.find(corpus.text, 0, 0);
        benchmark::DoNotOptimize(hit);
        best = std::min(best, secondsSince(start));
    }
    // Only the last iteration's hit is checked, against the offset Corpus recorded for this
    // needle.
    if (!hit.found || hit.start != expectedStart)
        state.SkipWithError("the needle was not found where it is");
    report(state, best, runGrep(needle, corpus.path));
    // The whole corpus is counted per iteration; with the needle in the final line nearly all of
    // it is scanned.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.text.size()));
}

void countHits(benchmark::State& state, const std::string& word) {
    const Corpus& corpus = Corpus::get();
    const SearchPattern pattern = SearchPattern::prepare(word, hsForward);
    double best = std::numeric_limits<double>::infinity();
    long hits = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        hits = 0;
        for (SearchHit hit = pattern.find(corpus.text, 0, 0); hit.found;
             hit = pattern.find(corpus.text, hit.start, hit.length))
            ++hits;
        benchmark::DoNotOptimize(hits);
        best = std::min(best, secondsSince(start));
    }
    // grep runs after the loop, untimed; hits counts matches while grep_lines counts lines, so
    // they differ wherever a line holds the word twice.
    const GrepRun grep = runGrep(word, corpus.path);
    report(state, best, grep);
    state.counters["hits"] = static_cast<double>(hits);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.text.size()));
}

void BM_FindAsciiNeedleAtTheEnd(benchmark::State& state) { findNeedle(state, "needle", Corpus::get().asciiNeedle); }
BENCHMARK(BM_FindAsciiNeedleAtTheEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FindJapaneseNeedleAtTheEnd(benchmark::State& state) {
    findNeedle(state, Cp932Codec::fromUtf8("針の穴"), Corpus::get().japaneseNeedle);
}
BENCHMARK(BM_FindJapaneseNeedleAtTheEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Not grep's job any more: byte by byte through the width forms, for scale.
void BM_FindAsciiNeedleFoldingWidthAndSkipping(benchmark::State& state) {
    // The extra options make the engine fold width forms and skip line breaks and spaces, work
    // grep's fixed-string count has no counterpart for.
    findNeedle(state, "needle", Corpus::get().asciiNeedle,
               hsForward | hsIgnoreWidth | hsSkipLineBreaks | hsSkipSpaces);
}
BENCHMARK(BM_FindAsciiNeedleFoldingWidthAndSkipping)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CountAsciiWord(benchmark::State& state) { countHits(state, "memo"); }
BENCHMARK(BM_CountAsciiWord)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CountJapaneseWord(benchmark::State& state) { countHits(state, Cp932Codec::fromUtf8("メモ")); }
BENCHMARK(BM_CountJapaneseWord)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
