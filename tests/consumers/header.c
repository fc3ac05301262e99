/* The public header on its own, with nothing before it, and twice. */
#include "vandrix.h"
#include "vandrix.h"
