// Commands run on the Linux host from inside Wine: asked to start a file that
// is not a Windows program, Wine starts it as a Unix program. Its end cannot
// be awaited through the process handle, so each command leaves a status
// file behind, which we wait for.
//   RunHostShell       one /bin/sh script, its exit status and output
//   Screenshot         a PNG of a window's part of the screen (ImageMagick)
//   HostMount          a mount for the life of the object (tmpfs, read-only bind)
#pragma once

#include <windows.h>

#include <string>

namespace kestrum::e2e {

struct HostResult {
  bool finished = false;  // the status file appeared in time
  int status = -1;        // the script's exit status
  std::string output;     // what it wrote to stdout and stderr
};

// Runs script with /bin/sh; workFolder (a Windows path) holds its files.
HostResult RunHostShell(const std::string& script, const std::string& workFolder);

// Saves the screen area of the window's client area as a PNG.
bool Screenshot(HWND window, const std::string& pngWinPath, const std::string& workFolder);

class HostMount {
 public:
  // Mounts a tmpfs of sizeText ("64k") on folder.
  static HostMount Tmpfs(const std::string& folder, const std::string& sizeText,
                         const std::string& workFolder);
  // Mounts source read-only on folder.
  static HostMount ReadOnlyBind(const std::string& source, const std::string& folder,
                                const std::string& workFolder);
  HostMount(HostMount&& other) noexcept;
  HostMount& operator=(HostMount&&) = delete;
  ~HostMount();

  bool mounted() const { return mounted_; }
  // Why the mount was refused, as the host said it.
  const std::string& refusal() const { return refusal_; }

 private:
  HostMount(const std::string& folder, const std::string& workFolder)
      : folder_(folder), work_(workFolder) {}

  std::string folder_;
  std::string work_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace kestrum::e2e
