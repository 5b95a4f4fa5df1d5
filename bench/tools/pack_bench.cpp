// Packing the demo's gfx.tfx from its export: `tfxdump --export` writes the folder
// once when the benchmark starts; each iteration then does what tfxpack does with it.
//
//   BM_Pack             archive.json parsed, every PNG read from disk and decoded,
//                       each picture encoded as the manifest asks, the archive
//                       written to memory
//   BM_PackAndVerify    the same, then the archive loaded into the pictures of a
//                       started offscreen display and every picture's pixels checked
//                       (tfxpack's whole work but for writing the file)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_packer.h"
#include "manifest_reader.h"
#include "offscreen_pictures.h"

using namespace tobrix;

namespace fs = std::filesystem;

namespace {

struct TExport {
  fs::path dir;
  TExport() {
    dir = fs::temp_directory_path() / ("pack_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string command = std::string("'") + TOBRIX_TFXDUMP + "' --export '" + dir.string() +
                                "' '" + TOBRIX_GFX_ARCHIVE + "' >/dev/null";
    if (std::system(command.c_str()) != 0)
      dir.clear();
  }
  ~TExport() {
    if (!dir.empty())
      fs::remove_all(dir);
  }
};

const TExport& Export() {
  static const TExport exported;
  return exported;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Pack(const fs::path& dir, TArchivePacker& packer) {
  const std::vector<uint8_t> text = ReadFile(dir / "archive.json");
  return packer.Pack(TManifestReader::Parse(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), "archive.json"));
}

void BM_Pack(benchmark::State& state) {
  const fs::path& dir = Export().dir;
  if (dir.empty())
    return state.SkipWithError("tfxdump --export failed");
  TArchivePacker packer([&dir](const std::string& file) { return ReadFile(dir / file); });
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> archive = Pack(dir, packer);
    bytes = archive.size();
    benchmark::DoNotOptimize(archive.data());
  }
  state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond);

void BM_PackAndVerify(benchmark::State& state) {
  const fs::path& dir = Export().dir;
  if (dir.empty())
    return state.SkipWithError("tfxdump --export failed");
  TArchivePacker packer([&dir](const std::string& file) { return ReadFile(dir / file); });
  TOffscreenPictures display("pack_bench");
  for (auto _ : state) {
    const std::vector<uint8_t> archive = Pack(dir, packer);
    packer.Verify(archive, display.Pictures());
  }
}
BENCHMARK(BM_PackAndVerify)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
