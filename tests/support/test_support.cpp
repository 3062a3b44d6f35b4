// Test helpers; portable C++17 with <filesystem>.
#include "tests/support/test_support.h"

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrum::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* root = std::getenv("KESTRUM_TEST_TMP");
  fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path() / "kestrum-tests";
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir;
  do {
    // The counter keeps names apart when two objects of this process read the same clock value;
    // the loop passes over names already on disk.
    dir = base / ("t" + std::to_string(stamp % 100000000) + "-" + std::to_string(counter++));
  } while (fs::exists(dir));
  fs::create_directories(dir);
  // Made absolute so that a later change of the working directory moves neither File() nor the
  // removal.
  path_ = fs::absolute(dir).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // With the error code a failed removal is ignored; an exception leaving the destructor would end
  // the program.
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const {
  return (fs::path(path_) / name).string();
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open too, as the stream's fail state is still set after the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  return fs::exists(path);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

std::string MountFixturePath(const std::string& name) {
  const char* root = std::getenv("KESTRUM_TEST_MOUNTS");
  return std::string(root ? root : "") + "/" + name;
}

std::string WhyNotMounted(const std::string& stateFile) {
  if (!std::getenv("KESTRUM_TEST_MOUNTS")) return "KESTRUM_TEST_MOUNTS is not set";
  std::ifstream in(stateFile);
  std::string state;
  std::getline(in, state);
  if (state == "mounted") return {};
  // A state file that is absent or empty leaves state empty; other text is passed on as the
  // reason.
  return state.empty() ? "the mount fixture did not run" : state;
}

Bytes Pattern(std::size_t size) {
  Bytes b(size);
  // i * 31 alone would repeat every 256 bytes; i >> 8 shifts each block by one more, so byte 0 is
  // 0 and byte 256 is 1.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
  return b;
}

std::string LfText(const std::string& written) {
#ifdef _WIN32
  std::string text;
  // Drops a CR only directly before an LF: "a\r\nb\rc" becomes "a\nb\rc", and a CR at the very end
  // stays.
  for (std::size_t i = 0; i < written.size(); ++i)
    if (!(written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n'))
      text += written[i];
  return text;
#else
  return written;
#endif
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
}

}  // namespace kestrum::test
