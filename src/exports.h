// The one document that the exports work on, owned by them. Nothing below
// the exports reaches it: it is handed the document it works on. The tests
// that call the exports look at it here.
#pragma once

#include "model/document.h"

namespace vandrix {

extern TRTF Doc;

}  // namespace vandrix
