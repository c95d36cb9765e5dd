// The save model's work on a save with every general slot filled: opening,
// checking and loading it, reading every general and every city, and one
// Save of a general beside the floor under it: the system calls a Save must
// make and none of the model's work. Each figure comes with the accesses to
// the file that the operation made (one system call each), counted by a
// file layer that passes every access on to the real one.
//
//   model_bench [--generals N] [--write-save PATH] [benchmark flags]
//
// --write-save writes the save it would measure to PATH (a new file) and
// stops, for the whole-process benchmarks.

#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/Digest.h"
#include "save/Edits.h"
#include "save/GeneralRecord.h"
#include "save/SaveContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>

namespace velmar {
namespace {

int generals = SaveLayout::General::lastSlot;
std::filesystem::path savePath;

// Counts every access to the file, as the system calls it costs.
class CountingFile final : public FileAccess {
public:
    CountingFile(std::unique_ptr<FileAccess> inner, long& accesses)
        : inner_(std::move(inner))
        , accesses_(accesses)
    {
    }
    const std::string& path() const override { return inner_->path(); }
    void seekTo(std::int64_t offset) override { inner_->seekTo(offset); } // kept by the layer: no call
    void seekBy(std::int64_t delta) override { inner_->seekBy(delta); }
    std::size_t read(std::span<std::uint8_t> out) override { return ++accesses_, inner_->read(out); }
    void write(std::span<const std::uint8_t> data) override { ++accesses_, inner_->write(data); }
    std::int64_t length() override { return ++accesses_, inner_->length(); }
    void close() override { ++accesses_, inner_->close(); }
    void sync() override { ++accesses_, inner_->sync(); }
    void reserve(std::int64_t offset, std::int64_t size) override { ++accesses_, inner_->reserve(offset, size); }
    FileIdentity identity() override { return ++accesses_, inner_->identity(); }
    bool stillAtPath() override { return ++accesses_, inner_->stillAtPath(); }
    bool readOnly() const override { return inner_->readOnly(); }

private:
    std::unique_ptr<FileAccess> inner_;
    long& accesses_;
};

long accesses = 0;

FileOpener CountingOpener()
{
    return [](const std::string& path) -> std::unique_ptr<FileAccess> {
        return std::make_unique<CountingFile>(OpenExistingFile(path), accesses);
    };
}

void Load(SaveContext& save)
{
    OpenSave(save, savePath, CountingOpener());
    if (!IsSaveFile(save))
        throw std::runtime_error(savePath.string() + ": not a save file");
    LoadRoster(save);
    LoadRulers(save);
}

// Accesses per iteration, from the count before and after the timed loop.
void ReportAccesses(benchmark::State& state, long before)
{
    state.counters["accesses"]
        = benchmark::Counter(static_cast<double>(accesses - before), benchmark::Counter::kAvgIterations);
}

void OpenAndLoad(benchmark::State& state)
{
    const long before = accesses;
    for (auto _ : state) {
        SaveContext save;
        Load(save);
        benchmark::DoNotOptimize(save.roster.count);
        CloseSave(save);
    }
    ReportAccesses(state, before);
}

void ReadEveryGeneral(benchmark::State& state)
{
    SaveContext save;
    Load(save);
    const long before = accesses;
    for (auto _ : state) {
        for (int slot = 1; slot <= save.roster.count; ++slot) {
            GeneralEdit edit;
            if (ReadGeneral(save, slot, edit) != EditResult::Done)
                state.SkipWithError("a general could not be read");
            benchmark::DoNotOptimize(edit);
        }
    }
    ReportAccesses(state, before);
    state.SetItemsProcessed(state.iterations() * save.roster.count);
    CloseSave(save);
}

void ReadEveryCity(benchmark::State& state)
{
    SaveContext save;
    Load(save);
    const long before = accesses;
    for (auto _ : state) {
        for (int city = 0; city < SaveLayout::City::count; ++city) {
            CityEdit edit;
            if (ReadCity(save, city, edit) != EditResult::Done)
                state.SkipWithError("a city could not be read");
            benchmark::DoNotOptimize(edit);
        }
    }
    ReportAccesses(state, before);
    state.SetItemsProcessed(state.iterations() * SaveLayout::City::count);
    CloseSave(save);
}

// One Save of the general panel: the values of the last general, which a
// new force makes an edit that writes.
void SaveGeneral(benchmark::State& state)
{
    SaveContext save;
    Load(save);
    const int slot = save.roster.count;
    GeneralEdit edit;
    if (ReadGeneral(save, slot, edit) != EditResult::Done)
        state.SkipWithError("the general could not be read");
    const long before = accesses;
    for (auto _ : state) {
        edit.force = edit.force == 70 ? 71 : 70;
        if (SaveGeneralChanges(save, slot, {edit, std::nullopt, std::nullopt}) != EditResult::Done)
            state.SkipWithError("the Save was refused");
    }
    ReportAccesses(state, before);
    CloseSave(save);
}

// The system calls of one Save of a general and none of the model's work:
// the guard (the file still at its path, its length, all of it read and
// digested), the range's disk space, the journal written and made durable,
// the history record appended durably (the kept folder's two files looked
// for, the history's length), the check right before writing (the file
// held from others, at its path, its length, all of it read again), the
// range written and flushed, the read-back through a fresh open of the
// path (the range from the medium), and the journal removed durably. The
// journal and the record have the sizes a Save of one field gives them.
void SaveFloor(benchmark::State& state)
{
    SaveContext save;
    Load(save);
    FileAccess& file = *save.file;
    const std::shared_ptr<JournalStore> journals = UserJournalStore();
    const std::shared_ptr<KeptFiles> kept = UserKeptFiles();
    const std::int64_t length = file.length();
    const std::int64_t at = SaveLayout::General::Record(save.roster.count) + SaveLayout::General::force;
    const std::vector<std::uint8_t> journal(180, 1), record(240, 2);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length)), range(2);
    PathImage readBack;
    const auto readWhole = [&] {
        file.seekTo(0);
        return file.read(bytes) == bytes.size();
    };
    const long before = accesses;
    for (auto _ : state) {
        if (!file.stillAtPath() || file.length() != length || !readWhole())
            state.SkipWithError("the save changed");
        benchmark::DoNotOptimize(Digest(bytes));
        file.reserve(at, 2);
        journals->write("floor.journal", journal);
        kept->create("floor/path", journal);
        kept->create("floor/identity", journal);
        benchmark::DoNotOptimize(kept->size("floor/history"));
        kept->append("floor/history", record);
        static_cast<void>(file.holdOthersOut(std::chrono::milliseconds{5000}));
        if (!file.stillAtPath() || file.length() != length || !readWhole())
            state.SkipWithError("the save changed");
        file.seekTo(at);
        file.read(range);
        range[0] ^= 1;
        file.seekTo(at);
        file.write(range);
        file.sync();
        file.letOthersIn();
        file.readThroughPathInto(readBack, std::vector<ByteRun>{{at, 2}});
        if (readBack.bytes.size() != bytes.size())
            state.SkipWithError("the save changed");
        journals->remove("floor.journal");
    }
    ReportAccesses(state, before);
    CloseSave(save);
}

BENCHMARK(OpenAndLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadEveryGeneral)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadEveryCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveGeneral)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveFloor)->Unit(benchmark::kMicrosecond);

// The console's report, and the CPU time of each benchmark (the median of
// repetitions where there are some) for the targets printed after it.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && !medians_.contains(name))
                cpu_[name] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                cpu_[name] = run.GetAdjustedCPUTime();
                medians_.insert(name);
            }
        }
    }
    void PrintTargets() const
    {
        const auto general = cpu_.find("SaveGeneral");
        const auto floor = cpu_.find("SaveFloor");
        if (general == cpu_.end() || floor == cpu_.end() || floor->second <= 0)
            return;
        std::printf("SaveGeneral CPU time: %.1f µs, %.2f× the floor's %.1f µs (target ≤ 1.5×)\n", general->second,
                    general->second / floor->second, floor->second);
    }

private:
    std::map<std::string, double> cpu_;
    std::set<std::string> medians_;
};

void WriteSave(const std::filesystem::path& path)
{
    WriteNewFile(path.string(), BuildDemoSave(generals));
}

} // namespace
} // namespace velmar

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string writeTo;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--generals" && i + 1 < argc) {
            velmar::generals = std::atoi(argv[++i]);
        } else if (argument == "--write-save" && i + 1 < argc) {
            writeTo = argv[++i];
        } else {
            std::cerr << "model_bench: unknown argument '" << argument << "'\n";
            return 1;
        }
    }
    try {
        if (!writeTo.empty()) {
            velmar::WriteSave(writeTo);
            return 0;
        }
        // The save, the edits' journals, its backups and history in a folder
        // of the run's own.
        const auto folder
            = std::filesystem::temp_directory_path() / ("velmar-model-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        velmar::savePath = folder / "bench.sav";
        velmar::WriteSave(velmar::savePath);
        std::cout << "save: " << velmar::generals << " generals, " << std::filesystem::file_size(velmar::savePath)
                  << " bytes\n";
        velmar::TargetReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintTargets();
        benchmark::Shutdown();
        std::filesystem::remove_all(folder);
    } catch (const std::exception& error) {
        std::cerr << "model_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
