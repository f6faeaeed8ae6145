#pragma once
// The committed files the tests read, by absolute path: a test runs in its build folder.
#include <filesystem>

// A bitmap font of 16-dot cells that stands in for the game's faces in the drawing tests.
inline std::filesystem::path FixtureFontPath() {
  return std::filesystem::path(PLAYER_TEST_FIXTURES) / "cells16.bdf";
}
