// tfxpack [--strict] DIR OUT.tfx
//
// Makes a graphics archive from DIR/archive.json (the form `tfxdump --export` writes)
// and the PNGs it names. Before OUT.tfx is written, the archive is loaded as the
// program loads its own, and every picture must read back with the pixels of its PNG.
// Warnings (a pixel that the colour key would hide) go to standard error; --strict
// makes them errors. Only regular files inside DIR are read (see TPackFolder).
// Errors: "tfxpack: MESSAGE" on standard error, exit status 1, and OUT.tfx is not
// touched; wrong usage: the usage text and exit status 2.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "archive_packer.h"
#include "atomic_file.h"
#include "failure_text.h"
#include "manifest_reader.h"
#include "offscreen_pictures.h"
#include "pack_error.h"
#include "pack_folder.h"
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tfxpack [--strict] DIR OUT.tfx\n"
    "Makes the graphics archive OUT.tfx from DIR/archive.json and the PNGs it names\n"
    "(the folder that `tfxdump --export DIR FILE` writes).\n"
    "  --strict  a pixel that the colour key would hide is an error, not a warning\n";

struct TArguments {
  bool strict = false;
  std::string dir;
  std::string out;
};

bool ParseArguments(int argc, char** argv, TArguments& args) {
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--strict")
      args.strict = true;
    else if (arg.size() > 1 && arg[0] == '-')
      return false;
    else
      operands.push_back(arg);
  }
  if (operands.size() != 2 || operands[0].empty() || operands[1].empty())
    return false;
  args.dir = operands[0];
  args.out = operands[1];
  return true;
}

int Run(const TArguments& args) {
  const TPackFolder folder(args.dir);
  const std::vector<uint8_t> text = folder.ReadManifest();
  const TManifest manifest = TManifestReader::Parse(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
      (fs::path(args.dir) / "archive.json").string());

  TArchivePacker packer([&folder](const std::string& file) { return folder.ReadPicture(file); },
                        args.strict);
  const std::vector<uint8_t> archive = packer.Pack(manifest);
  for (const std::string& warning : packer.Warnings())
    std::cerr << "tfxpack: warning: " << warning << "\n";

  TOffscreenPictures display("tfxpack");
  packer.Verify(archive, display.Pictures());
  TAtomicFile::Write(args.out, archive);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  TArguments args;
  if (!ParseArguments(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Run(args);
  } catch (const EPackError& e) {
    std::cerr << "tfxpack: " << e.what() << "\n";
  } catch (const Exception& e) {
    std::cerr << "tfxpack: " << e.Message() << "\n";
  } catch (...) {
    std::cerr << "tfxpack: "
              << FailureText("cannot make " + args.out + " from " + args.dir,
                             std::current_exception())
              << "\n";
  }
  return 1;
}
