// The records a stage holds by the thousand (blocks, item and character definitions, flows and their
// commands) keep the registration they hold instead of building it again. What they keep must be
// exactly what a registration would build: the layout asked for, on the record itself, whatever
// copy, move or older layout came before.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/record.h"
#include "project/block.h"
#include "project/chara_def.h"
#include "project/flow.h"
#include "project/flow_command.h"
#include "project/item_def.h"

namespace {

// Where each registered member lies in its record, and its size; the texts by offset alone.
struct Layout {
  std::vector<std::pair<std::ptrdiff_t, std::size_t>> numbers;
  std::vector<std::ptrdiff_t> texts;
  bool ownedByRecord = true;

  bool operator==(const Layout&) const = default;
};

void PrintTo(const Layout& layout, std::ostream* os) {
  *os << layout.numbers.size() << " numbers, " << layout.texts.size() << " texts"
      << (layout.ownedByRecord ? "" : ", owned by another record") << "; at";
  for (const auto& [offset, bytes] : layout.numbers) *os << ' ' << offset << '+' << bytes;
}

Layout LayoutOf(const cDataRecord& record) {
  const auto* base = reinterpret_cast<const char*>(&record);
  Layout layout;
  for (const FieldDesc& desc : record.Fields()) {
    layout.numbers.emplace_back(static_cast<const char*>(desc.data) - base, desc.Bytes());
    layout.ownedByRecord = layout.ownedByRecord && desc.owner == &record;
  }
  for (const StringFieldDesc& desc : record.StringFields()) {
    layout.texts.push_back(reinterpret_cast<const char*>(desc.str) - base);
    layout.ownedByRecord = layout.ownedByRecord && desc.owner == &record;
  }
  return layout;
}

// The layout that a record of the class registers for version, built on a record of its own.
template <class T>
Layout Registered(std::uint32_t version) {
  T fresh;
  fresh.ClearFields();
  fresh.RegisterFields(version);
  return LayoutOf(fresh);
}

// A version older than every field any of these classes gained.
constexpr std::uint32_t kOldVersion = 100;

template <class T>
class RecordRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRecordSettings(); }
};

using HeldRecords = ::testing::Types<cBlock, cItemDef, cCharaDef, cFlow, cFlowCommand>;
TYPED_TEST_SUITE(RecordRegistrationTest, HeldRecords);

TYPED_TEST(RecordRegistrationTest, WhatIsKeptIsWhatARegistrationBuilds) {
  using T = TypeParam;
  const Layout current = Registered<T>(kRecordVersion);
  ASSERT_FALSE(current.numbers.empty());
  ASSERT_TRUE(current.ownedByRecord);

  // Each case leaves a record (in the vector, so it may have been moved there) and the version the
  // caller asks for last.
  struct Case {
    const char* name;
    std::function<void(std::vector<T>&)> make;
    std::uint32_t version;
  };
  const Case cases[] = {
      {"new", [](std::vector<T>& v) { v.emplace_back(); }, kRecordVersion},
      {"copy",
       [](std::vector<T>& v) {
         const T source;
         v.push_back(source);
       },
       kRecordVersion},
      {"assigned over a record of its own",
       [](std::vector<T>& v) {
         const T source;
         T& target = v.emplace_back();
         target = source;
       },
       kRecordVersion},
      {"move-assigned",
       [](std::vector<T>& v) {
         T source;
         T& target = v.emplace_back();
         target = std::move(source);
       },
       kRecordVersion},
      {"moved as its vector grew",
       [](std::vector<T>& v) {
         for (int i = 0; i < 33; ++i) v.emplace_back();
       },
       kRecordVersion},
      {"held the current layout, asked for an old one", [](std::vector<T>& v) { v.emplace_back(); }, kOldVersion},
      {"held an old layout, asked for the current one",
       [](std::vector<T>& v) { v.emplace_back().RegisterFields(kOldVersion); }, kRecordVersion},
      {"lists cleared", [](std::vector<T>& v) { v.emplace_back().ClearFields(); }, kRecordVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<T> records;
    c.make(records);
    ASSERT_FALSE(records.empty());
    for (T& record : records) {
      record.RegisterFields(c.version);
      ASSERT_EQ(LayoutOf(record), Registered<T>(c.version));
    }
  }
}

}  // namespace
