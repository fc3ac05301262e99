// The one state of the process, owned by the exports: the document that
// they work on, and the settings that the next Create or Open gives its
// document. Nothing below the exports reaches them: it is handed what it
// works on. The tests that call the exports look at them here.
#pragma once

#include "model/document.h"

namespace vandrix {

extern TDocument Doc;
extern TSettings Next;

}  // namespace vandrix
