// The generators and the bitmap conversion in-process, beside the floor that
// no conversion can beat: reading the same bitmap and writing 245,760 bytes.
// The bitmap is written once to a temporary folder, so every read comes from
// the page cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bmp_conversion.h"
#include "bitmap/bmp_reader.h"
#include "cli/bmp_preview.h"
#include "generation/table_generator.h"
#include "generation/tables.h"
#include "io/file_system.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

class SilentReporter : public Reporter {
 public:
  void Report(MessageKind, const std::string&) override {}
};

// A folder with one 320 x 256 bitmap in it, removed at exit.
class BenchFiles {
 public:
  BenchFiles() {
    dir_ = fs::temp_directory_path() / ("kestrum-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Every byte differs from its neighbours, so no plane is uniform.
    auto planes = std::make_unique<PlanarImage>();
    for (std::size_t i = 0; i < planes->size(); ++i)
      (*planes)[i] = static_cast<std::uint8_t>(i * 7 + i / kLineSize);
    const Bytes file = cli::PlanarToBitmap(*planes);
    std::FILE* f = std::fopen(bitmap().c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  ~BenchFiles() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string bitmap() const { return (dir_ / "in.bmp").string(); }
  std::string output() const { return (dir_ / "out.tbl").string(); }

 private:
  fs::path dir_;
};

const BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

void BM_MakeTable0(benchmark::State& state) {
  TableImage image;
  image.fill(kFreshImageByte);
  for (auto _ : state) {
    MakeTable0(image);
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakeTable0);

void BM_MakeTable1(benchmark::State& state) {
  TableImage image;
  image.fill(kFreshImageByte);
  const std::string help0 = "Enter Help 0 Text Here";
  const std::string help1 = "Enter Help 1 Text Here";
  for (auto _ : state) {
    MakeTable1(image, help0, help1);
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakeTable1);

// The conversion alone: open, the headers in one read, a seek, the pixel
// data in another read, the row shuffle, close.
void BM_ConvertBitmap(benchmark::State& state) {
  auto planes = std::make_unique<PlanarImage>();
  BmpFileHeader fileHeader;
  BmpInfoHeader infoHeader;
  const std::string path = Files().bitmap();
  for (auto _ : state) {
    const BmpConversion result =
        ConvertBitmap(PlatformFileSystem(), path, *planes, fileHeader, infoHeader, nullptr);
    if (result.outcome != BmpOutcome::kConverted) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(planes->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlanarImageSize));
}
BENCHMARK(BM_ConvertBitmap)->Unit(benchmark::kMicrosecond);

// The whole BMP Table generation as the dialog runs it: convert, then one
// write of the planar image through the platform's output file.
void BM_GenerateBmpTable(benchmark::State& state) {
  SilentReporter reporter;
  CTableGenerator gen(PlatformFileSystem(), reporter);
  GenerationState generation;
  generation.m_TableSelected = 2;
  generation.m_BMPFilePath = Files().bitmap();
  generation.m_DestFilePath = Files().output();
  for (auto _ : state) gen.GenerateFile(generation, "");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlanarImageSize));
}
BENCHMARK(BM_GenerateBmpTable)->Unit(benchmark::kMicrosecond);

// The floor: read the same bitmap in one block and write 245,760 bytes through
// the same output file, with nothing converted.
void BM_FloorReadAndWrite(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kBmpHeadersSize + kPlanarImageSize);
  const std::string in = Files().bitmap();
  const std::string out = Files().output();
  for (auto _ : state) {
    std::FILE* f = std::fopen(in.c_str(), "rb");
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    FileErrorCause cause = FileErrorCause::kNone;
    std::unique_ptr<OutputFile> file = PlatformFileSystem().OpenForWriting(out, &cause);
    if (!file || got != buffer.size()) state.SkipWithError("floor I/O failed");
    file->Write(buffer.data() + kBmpHeadersSize, kPlanarImageSize);
    file->Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlanarImageSize));
}
BENCHMARK(BM_FloorReadAndWrite)->Unit(benchmark::kMicrosecond);

// Only the read half of the floor, to set beside BM_ConvertBitmap.
void BM_FloorRead(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kBmpHeadersSize + kPlanarImageSize);
  const std::string in = Files().bitmap();
  for (auto _ : state) {
    std::FILE* f = std::fopen(in.c_str(), "rb");
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    if (got != buffer.size()) state.SkipWithError("floor read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlanarImageSize));
}
BENCHMARK(BM_FloorRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrum

// Random interleaving and repetitions unless the command line says otherwise:
// on a shared machine one long run of each benchmark in turn measures the
// neighbours' load as much as the code.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  const auto given = [&](const std::string& flag) {
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
    return false;
  };
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=12";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleave);
  if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!given("--benchmark_report_aggregates_only")) args.insert(args.begin() + 1, aggregates);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
