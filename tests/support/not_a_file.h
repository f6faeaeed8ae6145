#pragma once
// Things that can stand where the game expects a regular file: what readers and writers must refuse
// without waiting or reading for good.
#include <filesystem>
#include <functional>

struct sNotAFile {
  const char* name;
  // Makes the thing at host (relative to the current folder or absolute); false when it cannot.
  std::function<bool(const std::filesystem::path& host)> make;
};

// A FIFO, a symbolic link to /dev/zero, a folder and a socket.
extern const sNotAFile kNotFiles[4];
