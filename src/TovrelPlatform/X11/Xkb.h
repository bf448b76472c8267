#pragma once

// xcb's header names a field `explicit`, which C++ reserves.
#define explicit isExplicit
#include <xcb/xkb.h>
#undef explicit
