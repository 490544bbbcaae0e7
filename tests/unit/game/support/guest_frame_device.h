#pragma once
// The renderer drawing a game test's guest display lists on the lavapipe device with the
// validation layer (the suite's device and shader library, Vexo::test::LibraryOnDevice's):
// see guest_frame_renderer.h. One device a process (each test runs in its own); the
// shader library is made once a suite.
#include <gtest/gtest.h>

#include "guest_frame_renderer.h"
#include "library_on_device.h"
