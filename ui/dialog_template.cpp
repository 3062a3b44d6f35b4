// Dialog template heads, field by field; the layouts are the system's.
#include "ui/dialog_template.h"

#include "base/little_endian.h"

namespace kestrum {

namespace {

// DLGTEMPLATEEX: an extended template starts with version 1 and 0xFFFF.
namespace extended {
constexpr std::size_t kVersion = 0;    // WORD dlgVer, 1
constexpr std::size_t kSignature = 2;  // WORD signature, 0xFFFF
constexpr std::size_t kStyle = 12;     // DWORD style, after helpID and exStyle
constexpr std::size_t kX = 18;         // short x, after cDlgItems
constexpr std::size_t kY = 20;         // short y
constexpr std::size_t kHeadSize = 26;  // up to and with cx, cy
constexpr std::uint16_t kVersionOne = 1;
constexpr std::uint16_t kSignatureValue = 0xFFFF;
}  // namespace extended

// DLGTEMPLATE: style, dwExtendedStyle, cdit, x, y, cx, cy.
namespace plain {
constexpr std::size_t kStyle = 0;      // DWORD style
constexpr std::size_t kX = 10;         // short x, after dwExtendedStyle and cdit
constexpr std::size_t kY = 12;         // short y
constexpr std::size_t kHeadSize = 18;  // up to and with cx, cy
}  // namespace plain

bool IsExtended(const DialogTemplate& dialog) {
  return dialog.size >= extended::kSignature + 2 &&
         LoadLE16(dialog.data + extended::kVersion) == extended::kVersionOne &&
         LoadLE16(dialog.data + extended::kSignature) == extended::kSignatureValue;
}

short LoadShort(const std::uint8_t* p) {
  return static_cast<short>(LoadLE16(p));
}

}  // namespace

DialogTemplate FindDialogTemplate(HINSTANCE instance, UINT id) {
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), RT_DIALOG);
  HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), ::SizeofResource(instance, found)};
}

bool ReadDialogTemplateHead(const DialogTemplate& dialog, DialogTemplateHead* head) {
  if (!dialog.data) return false;
  const std::uint8_t* t = dialog.data;
  if (IsExtended(dialog)) {
    if (dialog.size < extended::kHeadSize) return false;
    head->style = LoadLE32(t + extended::kStyle);
    head->x = LoadShort(t + extended::kX);
    head->y = LoadShort(t + extended::kY);
  } else {
    if (dialog.size < plain::kHeadSize) return false;
    head->style = LoadLE32(t + plain::kStyle);
    head->x = LoadShort(t + plain::kX);
    head->y = LoadShort(t + plain::kY);
  }
  return true;
}

bool IsCentredByFramework(const DialogTemplateHead& head) {
  return head.x == 0 && head.y == 0 &&
         (head.style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) == 0;
}

}  // namespace kestrum
