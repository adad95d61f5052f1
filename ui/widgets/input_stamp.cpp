#include "ui/widgets/input_stamp.h"

namespace {

u32 g_stamp = 0;

}  // namespace

u32 NoteUserInput() { return ++g_stamp; }
u32 LastUserInput() { return g_stamp; }
