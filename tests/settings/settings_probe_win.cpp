// A small program for the registry store's tests: it names its settings
// location after its own file name, as Kestrum does, loads the settings,
// and saves them with the output path set to "probe:<application name>" and
// help text 1 set to the output path it loaded. Exit status 0 when the save
// succeeded.
#include <windows.h>

#include <string>

#include "generation/reporter.h"
#include "generation/table_generator.h"
#include "io/file_system.h"
#include "settings/application_name.h"
#include "settings/registry_store_win.h"
#include "settings/settings.h"

namespace {

class SilentReporter : public kestrum::Reporter {
 public:
  void Report(kestrum::MessageKind, const std::string&) override {}
};

}  // namespace

int main() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  const std::string app = kestrum::ApplicationNameFromModulePath(path);

  kestrum::RegistryProfileStore store(kestrum::profile::kMakerKey, app);
  SilentReporter reporter;
  kestrum::CTableGenerator dlg(kestrum::PlatformFileSystem(), reporter);
  kestrum::LoadSettings(store, dlg);
  dlg.m_HelpEditSelect = 1;
  dlg.m_HelpEditText = dlg.m_DestFilePath;
  dlg.m_DestFilePath = "probe:" + app;
  return kestrum::SaveSettings(store, dlg) ? 0 : 1;
}
