// The save model's work on a save with every general slot filled: opening,
// checking and loading it, reading every general and every city, and one
// Save of a general. Each figure comes with the accesses to the file that
// the operation made (one system call each), counted by a file layer that
// passes every access on to the real one.
//
//   model_bench [--generals N] [--write-save PATH] [benchmark flags]
//
// --write-save writes the save it would measure to PATH (a new file) and
// stops, for the whole-process benchmarks.

#include "save/CityRecord.h"
#include "save/DemoSave.h"
#include "save/Edits.h"
#include "save/GeneralRecord.h"
#include "save/SaveContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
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
    save.originalRuler = edit.rulerIndex;
    save.currentCity = edit.cityIndex;
    const long before = accesses;
    for (auto _ : state) {
        edit.force = edit.force == 70 ? 71 : 70;
        if (SaveGeneralChanges(save, slot, {edit, std::nullopt, std::nullopt}) != EditResult::Done)
            state.SkipWithError("the Save was refused");
    }
    ReportAccesses(state, before);
    CloseSave(save);
}

BENCHMARK(OpenAndLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadEveryGeneral)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadEveryCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveGeneral)->Unit(benchmark::kMicrosecond);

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
        // The save and the edits' journals in a folder of the run's own.
        const auto folder
            = std::filesystem::temp_directory_path() / ("velmar-model-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
        velmar::savePath = folder / "bench.sav";
        velmar::WriteSave(velmar::savePath);
        std::cout << "save: " << velmar::generals << " generals, " << std::filesystem::file_size(velmar::savePath)
                  << " bytes\n";
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::filesystem::remove_all(folder);
    } catch (const std::exception& error) {
        std::cerr << "model_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
