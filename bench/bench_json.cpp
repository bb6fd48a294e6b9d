// SPDX-License-Identifier: MIT
// Read throughput of the JSON reader on the standard documents, in MB/s of the UTF-8 source,
// side by side with RapidJSON's UTF-16 DOM on the same UTF-16 text, nlohmann::json and
// QJsonDocument (both on the UTF-8 source, the only or native input they take).
//
// The documents come from KOLVENAR_BENCH_DATA if set, else from bench/data in the source tree
// (written by bench/data/generate, see its README). A missing document is an error: the program
// says which and ends with status 1 before measuring anything.
#include "ratio.h"
#include "json/json.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/encodings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each name is checked by main and gets five benchmarks in RegisterAll, fifteen in all; a name
// added here needs its file in the data folder.
constexpr const char* kDocuments[] = {"geo.json", "feed.json", "catalog.json"};

// A variable that is set wins even when it is empty; the built-in folder serves only when it is
// not set at all.
std::string DataFolder()
{
    const char* overridden = std::getenv("KOLVENAR_BENCH_DATA");
    return overridden != nullptr ? overridden : KOLVENAR_BENCH_DATA_DIR;
}

// One document in both encodings, so that each reader gets the form it takes without a conversion
// being timed. `found` stays false when the file could not be opened.
struct Source {
    bool found = false;
    std::string utf8;
    std::u16string utf16;
};

// Reads and converts a file on the first call for its name and answers later calls from the cache.
// A miss is cached as well, so a file that appears later is not noticed. The references stay valid
// because a std::map does not move its entries when others are added.
const Source& LoadSource(const std::string& name)
{
    static std::map<std::string, Source> cache;
    auto [entry, added] = cache.try_emplace(name);
    if (!added)
        return entry->second;
    std::ifstream file(DataFolder() + "/" + name, std::ios::binary);
    if (!file)
        return entry->second;
    std::ostringstream content;
    content << file.rdbuf();
    Source& source = entry->second;
    source.found = true;
    source.utf8 = content.str();
    source.utf16 = QString::fromUtf8(source.utf8).toStdU16String();
    return source;
}

// Returns null after marking the benchmark as skipped; the caller must then return without
// measuring.
const Source* Prepare(benchmark::State& state, const std::string& name)
{
    const Source& source = LoadSource(name);
    if (!source.found) {
        state.SkipWithError(("document not found: " + name).c_str());
        return nullptr;
    }
    return &source;
}

// Counts the UTF-8 size even for the readers of UTF-16, where ASCII text takes twice the bytes.
// The MB/s of all the readers thus refer to the same amount of document.
void Finish(benchmark::State& state, const Source& source)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.utf8.size()));
}

void BM_Kolvenar(benchmark::State& state, const std::string& name)
{
    const Source* source = Prepare(state, name);
    if (source == nullptr)
        return;
    // Checked once outside the timing: a reader that gave up early on a document would otherwise
    // pass for a fast one.
    const kolvenar::JsonReadResult check = kolvenar::ReadJsonWithErrors(source->utf16);
    if (!check.document || !check.errors.empty()) {
        state.SkipWithError("the reader did not read the document without errors");
        return;
    }
    for (auto _ : state) {
        // The document is destroyed within the iteration, so freeing it counts in the time as
        // building it does.
        std::optional<kolvenar::JsonDocument> document = kolvenar::ReadJson(source->utf16);
        benchmark::DoNotOptimize(document);
    }
    Finish(state, *source);
}

void BM_RapidJsonUtf16(benchmark::State& state, const std::string& name)
{
    const Source* source = Prepare(state, name);
    if (source == nullptr)
        return;
    using Utf16 = rapidjson::UTF16<char16_t>;
    for (auto _ : state) {
        // A new document each time, so that no memory is carried over from the iteration before
        // and its release is timed, as for the other readers.
        rapidjson::GenericDocument<Utf16> document;
        // RapidJSON's length-taking Parse works on char-sized text only.
        document.Parse<rapidjson::kParseDefaultFlags>(source->utf16.c_str());
        if (document.HasParseError()) {
            state.SkipWithError("RapidJSON refused the document");
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    Finish(state, *source);
}

/// The reader against RapidJSON's UTF-16 DOM on the same text, in turn, in batches of a few
/// milliseconds: the ratio is RapidJSON's time over the reader's (a speed, at least 1).
void BM_KolvenarOverRapidJson(benchmark::State& state, const std::string& name)
{
    const Source* source = Prepare(state, name);
    if (source == nullptr)
        return;
    using Utf16 = rapidjson::UTF16<char16_t>;
    // Reads per side in one batch; the ratio compares whole batches, and the reported time is
    // divided by this number.
    constexpr int kRepeats = 4;
    std::vector<double> ratios;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            std::optional<kolvenar::JsonDocument> document = kolvenar::ReadJson(source->utf16);
            benchmark::DoNotOptimize(document);
        }
        // Ends the first batch and starts the second, so nothing runs untimed between the two.
        const auto middle = Clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            rapidjson::GenericDocument<Utf16> document;
            document.Parse<rapidjson::kParseDefaultFlags>(source->utf16.c_str());
            benchmark::DoNotOptimize(document);
        }
        const auto end = Clock::now();
        const std::chrono::duration<double> ours = middle - start, theirs = end - middle;
        // With 8 ms for our four reads and 12 ms for RapidJSON's, the ratio is 1.5; with 16 ms
        // against 12 it is 0.75, under the goal of 1.0.
        ratios.push_back(theirs / ours);
        // The time of one read, 2 ms for a batch of 8. This matches Finish, which counts one
        // document per iteration, and leaves RapidJSON's share out.
        state.SetIterationTime(ours.count() / kRepeats);
    }
    Finish(state, *source);
    kolvenar::bench::ReportRatio(state, ratios, 1.0, kolvenar::bench::Goal::AtLeast,
                                 "speed / RapidJSON UTF-16");
}

// Needs no check of its own: parse throws on malformed text by default.
void BM_Nlohmann(benchmark::State& state, const std::string& name)
{
    const Source* source = Prepare(state, name);
    if (source == nullptr)
        return;
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(source->utf8);
        benchmark::DoNotOptimize(document);
    }
    Finish(state, *source);
}

void BM_QJsonDocument(benchmark::State& state, const std::string& name)
{
    const Source* source = Prepare(state, name);
    if (source == nullptr)
        return;
    // Made before the loop, so the copy into Qt's type is not timed.
    const QByteArray bytes = QByteArray::fromStdString(source->utf8);
    for (auto _ : state) {
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        // A refused document ends the benchmark with an error rather than giving the time of a
        // parse that broke off.
        if (error.error != QJsonParseError::NoError) {
            state.SkipWithError("Qt refused the document");
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    Finish(state, *source);
}

// Must run before RunSpecifiedBenchmarks, which sees only what is registered by then. The names
// have the form reader/document, so a filter can pick either a reader or a document.
void RegisterAll()
{
    for (const char* name : kDocuments) {
        const std::string document = name;
        benchmark::RegisterBenchmark(("Kolvenar/" + document).c_str(), BM_Kolvenar, document)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RapidJsonUtf16/" + document).c_str(), BM_RapidJsonUtf16,
                                     document)
            ->Unit(benchmark::kMillisecond);
        // The function sets its own iteration times, which count only with UseManualTime. The
        // fixed count gives 41 ratios, from 164 reads on each side.
        benchmark::RegisterBenchmark(("KolvenarOverRapidJson/" + document).c_str(),
                                     BM_KolvenarOverRapidJson, document)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(41);
        benchmark::RegisterBenchmark(("Nlohmann/" + document).c_str(), BM_Nlohmann, document)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("QJsonDocument/" + document).c_str(), BM_QJsonDocument,
                                     document)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

// The documents are checked before the command line is parsed, so a missing one ends the program
// whatever the flags. The check also fills the cache, which keeps file reading and conversion out
// of the benchmarks.
int main(int argc, char** argv)
{
    bool missing = false;
    // Goes on after a miss, so that one run names all the missing documents.
    for (const char* name : kDocuments) {
        if (!LoadSource(name).found) {
            std::fprintf(stderr, "bench_json: document not found: %s/%s\n", DataFolder().c_str(),
                         name);
            missing = true;
        }
    }
    if (missing)
        return 1;
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv; anything left over is reported and ends the
    // program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
