// The operations every FileSystem shares, made of the platform's own: the
// in-place write, the replacing writes, and the bounded read of an input.
#include "io/file_system.h"

#include <algorithm>

namespace kestrum {

namespace {

// The first read of an input without a size; later reads double it.
constexpr std::size_t kFirstReadStep = 64 * 1024;

}  // namespace

bool InputFile::SkipByReading(std::uint64_t count, FileErrorCause* failure) {
  std::uint8_t scratch[64 * 1024];
  while (count > 0) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof scratch));
    std::size_t got = 0;
    *failure = ReadUpTo(scratch, want, &got);
    if (*failure != FileErrorCause::kNone || got < want) return false;
    count -= got;
  }
  return true;
}

FileResult FileSystem::WriteInPlace(const std::string& path, const std::uint8_t* data,
                                    std::size_t size) {
  FileResult result;
  std::unique_ptr<OutputFile> file = OpenForWriting(path, &result.cause);
  if (file) result.cause = file->Write(data, size);
  if (file && result.cause == FileErrorCause::kNone) {
    result.cause = file->Close();
    result.atClose = true;
  }
  file.reset();  // closed before anyone hears of a failure
  if (result.cause == FileErrorCause::kNone) return {};
  result.path = AbsolutePath(path);
  return result;
}

namespace {

// The step of a replacing write whose result came back.
enum class ReplaceStep { kInPlace, kPrepare, kFlush, kCommit };

// Prepare, Flush and Commit, each when the one before succeeded; a path
// that Prepare finds no regular file (a device, a FIFO) is written in place.
FileResult ReplaceInSteps(FileSystem& files, const std::string& path, const std::uint8_t* data,
                          std::size_t size, ReplaceStep* step) {
  FileResult result;
  std::unique_ptr<PendingReplacement> pending = files.Prepare(path, data, size, &result);
  if (!pending) {
    *step = result ? ReplaceStep::kInPlace : ReplaceStep::kPrepare;
    return result ? files.WriteInPlace(path, data, size) : result;
  }
  *step = ReplaceStep::kFlush;
  result = pending->Flush();
  if (!result) return result;
  *step = ReplaceStep::kCommit;
  return pending->Commit();
}

}  // namespace

FileResult FileSystem::Replace(const std::string& path, const std::uint8_t* data,
                               std::size_t size) {
  ReplaceStep step = ReplaceStep::kPrepare;
  return ReplaceInSteps(*this, path, data, size, &step);
}

FileResult FileSystem::ReplaceOrWrite(const std::string& path, const std::uint8_t* data,
                                      std::size_t size) {
  ReplaceStep step = ReplaceStep::kPrepare;
  FileResult result = ReplaceInSteps(*this, path, data, size, &step);
  if (result) return result;
  switch (step) {
    case ReplaceStep::kPrepare:
      if (result.temporaryFolder.empty()) return result;
      if (result.cause == FileErrorCause::kAccessDenied) return WriteInPlace(path, data, size);
      return {result.cause, AbsolutePath(path)};  // the folder is full, say
    case ReplaceStep::kFlush:
      // Every byte was written: as a failed close, of no file.
      result.path.clear();
      result.atClose = true;
      return result;
    case ReplaceStep::kInPlace:
    case ReplaceStep::kCommit:
      break;
  }
  return result;
}

FileResult FileSystem::WriteWholeFile(const std::string& path, const std::uint8_t* data,
                                      std::size_t size) {
  if (path == kStdoutArg) return WriteStandardOutput(data, size);
  return Replace(path, data, size);
}

FileResult FileSystem::ReadInput(const std::string& path, std::size_t limit, Input* input) {
  return ReadInput(path, limit, limit, input);
}

FileResult FileSystem::ReadInput(const std::string& path, std::size_t limit, std::size_t sizedLimit,
                                 Input* input) {
  const bool standard = path == kStdStreamArg;
  input->name = standard ? kStdinName : AbsolutePath(path);
  FileResult result{FileErrorCause::kNone, input->name};
  std::unique_ptr<InputFile> file =
      standard ? StandardInput() : OpenForReading(path, &result.cause);
  if (!file) return result;
  const std::int64_t size = file->Size();
  if (size >= 0 && static_cast<std::uint64_t>(size) <= sizedLimit) limit = sizedLimit;
  // One byte beyond the limit tells a longer input that has no size. A file
  // with a size is read at its size (and one byte more, should it grow);
  // anything else grows in steps, so a short pipe never costs the whole limit.
  const std::size_t cap = limit + 1;
  std::size_t want = std::min(cap, kFirstReadStep);
  if (size >= 0 && static_cast<std::uint64_t>(size) < cap)
    want = static_cast<std::size_t>(size) + 1;
  else if (size >= 0)
    want = cap;
  std::size_t got = 0;
  for (;;) {
    input->bytes.resize(want);
    std::size_t n = 0;
    result.cause = file->ReadUpTo(input->bytes.data() + got, want - got, &n);
    if (result.cause != FileErrorCause::kNone) return result;
    got += n;
    if (got < want || want == cap) break;
    want = want > cap / 2 ? cap : want * 2;
  }
  input->longer = got > limit || size > static_cast<std::int64_t>(limit);
  if (got > limit) got = limit;
  input->bytes.resize(got);
  if (!input->longer)
    input->length = static_cast<std::int64_t>(got);
  else
    input->length = size > static_cast<std::int64_t>(limit) ? size : -1;
  return {};
}

}  // namespace kestrum
