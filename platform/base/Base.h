// The base of the platform stand-in: everything below the window system.
#pragma once

#include "platform/base/Win32.h"
#include "platform/base/Geometry.h"
#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/base/Collections.h"
#include "platform/base/Object.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Archive.h"
#include "platform/base/Resources.h"
#include "platform/base/TextApi.h"

#ifndef ASSERT
#include <cassert>
// Only when no ASSERT exists yet: ASSERT becomes the standard assert, so it checks nothing in
// builds with NDEBUG set.
#define ASSERT(x) assert(x)
// VERIFY still evaluates its argument for its side effects but ignores the result.
#define VERIFY(x) ((void)(x))
#define ASSERT_VALID(p) ((void)0)
#define TRACE(...) ((void)0)
#endif
