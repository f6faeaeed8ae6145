#pragma once
// Shared by the tests of block, character and item palettes: an entry read with inheritance flags
// compared member by member with the palette entry it names and with its own values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One member of an entry, the property group that carries it and a printable form of its value.
template <class tEntry>
struct EntryMember {
  const char* name;
  int group;  // -1: no group, never inherited
  std::function<std::string(const tEntry&)> value;
};

inline std::string Num(long long n) { return std::to_string(n); }

struct InheritCase {
  const char* name;
  std::int8_t source;
  std::int16_t index;
  std::size_t flagCount;  // all set
  bool inherits;          // the groups come from the palette entry
  std::int8_t sourceAfter;
  std::int16_t indexAfter;
};
