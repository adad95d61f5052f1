// The names of the file group on the clipboard, in its order: what a paste
// would make. Empty when the clipboard holds no file group.
#pragma once
#include <ole2.h>

#include <string>
#include <vector>

#include "ui/windows/ole/file_group_descriptor.h"
#include "ui/windows/ole/transfer_formats_win.h"

inline std::vector<std::u16string> ClipboardFileNames() {
  std::vector<std::u16string> names;
  IDataObject* clip = nullptr;
  if (OleGetClipboard(&clip) != S_OK) return names;
  FORMATETC format = RegisterTransferFormats()[kFormatDescriptor];
  STGMEDIUM medium = {};
  if (clip->GetData(&format, &medium) == S_OK) {
    if (const u8* block = static_cast<const u8*>(GlobalLock(medium.hGlobal))) {
      FileDescriptorFields f;
      for (u32 i = 0; ReadFileDescriptor(block, static_cast<u32>(GlobalSize(medium.hGlobal)), i, &f); ++i)
        names.push_back(std::u16string(f.name.c_str(), f.name.GetLength()));
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
  }
  clip->Release();
  return names;
}
