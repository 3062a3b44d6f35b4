// The part of a dialog template that the framework reads before a modal
// run: the style and position of a plain (DLGTEMPLATE) or an extended
// (DLGTEMPLATEEX) template.
//
//   DialogTemplate          a template resource of a module, locked in memory
//   DialogTemplateHead      style and position
//   ReadDialogTemplateHead  the head from a template's bytes
//   IsCentredByFramework    position (0, 0) and no positioning style
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kestrum {

struct DialogTemplate {
  const std::uint8_t* data = nullptr;  // null when the module has no such template
  std::size_t size = 0;
};

// The RT_DIALOG resource `id` of the module.
DialogTemplate FindDialogTemplate(HINSTANCE instance, UINT id);

struct DialogTemplateHead {
  DWORD style = 0;
  short x = 0;
  short y = 0;
};

// False when the bytes are too short for the head of their kind of template.
bool ReadDialogTemplateHead(const DialogTemplate& dialog, DialogTemplateHead* head);

// A template at (0, 0) that asks for no positioning is centred over its owner.
bool IsCentredByFramework(const DialogTemplateHead& head);

}  // namespace kestrum
