// A small program for the registry store's tests: it names its settings
// location after its own file name, as Kestrum does, loads the settings,
// and saves them with the output path set to "probe:<application name>" and
// help text 1 set to the output path it loaded. Exit status 0 when the save
// succeeded.
#include <windows.h>

#include <string>

#include "generation/generation_state.h"
#include "settings/application_name.h"
#include "settings/registry_store_win.h"
#include "settings/settings.h"

int main() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  const std::string app = kestrum::ApplicationNameFromModulePath(path);

  kestrum::RegistryProfileStore store(kestrum::profile::kMakerKey, app);
  kestrum::GenerationState state;
  kestrum::LoadSettings(store, state);
  state.m_HelpEditSelect = 1;
  const std::string helpEditText = state.m_DestFilePath;
  state.m_DestFilePath = "probe:" + app;
  return kestrum::SaveSettings(store, state, helpEditText) ? 0 : 1;
}
