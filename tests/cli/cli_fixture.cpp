// The in-process command line of the tests; see the header.
#include "tests/cli/cli_fixture.h"

#include "cli/cli_app.h"

namespace kestrum::test {

// The raw bytes stay in `out`, so binary output can be compared exactly; `err` has already been
// through LfText in Cli.
std::string CliResult::outText() const {
  return LfText(out);
}

CliResult CliFixture::Cli(const std::vector<std::string>& args) {
  std::vector<std::string> arguments = {"kestrum-cli"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `arguments`, which must not grow or change until Run
  // returns.
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  // Only the streams are emptied, so each result holds one run's output while files persist
  // between calls.
  files_.standardOutput.clear();
  files_.standardError.clear();
  CliResult result;
  result.status = cli::Run(static_cast<int>(arguments.size()), argv.data(), files_);
  result.out.assign(files_.standardOutput.begin(), files_.standardOutput.end());
  result.err = LfText(std::string(files_.standardError.begin(), files_.standardError.end()));
  return result;
}

std::string CliFixture::Put(const std::string& name, const Bytes& bytes) {
  files_.files[files_.Key(name)] = bytes;
  return File(name);
}

std::string CliFixture::Folder(const std::string& name) {
  std::string key = files_.Key(name);
  // Starting at 1 skips the leading slash: key "/a/b/c" adds "/a" and "/a/b" here, the full key
  // below.
  for (std::size_t slash = key.find('/', 1); slash != std::string::npos;
       slash = key.find('/', slash + 1))
    files_.folders.insert(key.substr(0, slash));
  files_.folders.insert(key);
  return File(name);
}

Bytes CliFixture::Read(const std::string& name) const {
  const auto file = files_.files.find(files_.Key(name));
  // A missing file reads like an empty one; Exists tells them apart.
  return file == files_.files.end() ? Bytes() : file->second;
}

bool CliFixture::Exists(const std::string& name) const {
  return files_.files.count(files_.Key(name)) != 0;
}

std::vector<std::string> CliFixture::Listing() const {
  // The trailing slash keeps out siblings that merely share the prefix.
  const std::string folder = files_.Key(".") + "/";
  std::vector<std::string> names;
  for (const auto& [path, bytes] : files_.files)
    if (path.rfind(folder, 0) == 0) names.push_back(path.substr(folder.size()));
  return names;
}

}  // namespace kestrum::test
