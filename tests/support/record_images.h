#pragma once
// A record and its bytes, both ways, for the record tests: what a record reads from a hand-built
// image, and what it writes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/services/record.h"
#include "tests/support/byte_builder.h"

// A whole file image: the version word, then one body.
inline cByteBuilder FileOf(std::uint32_t version, const cByteBuilder& body) {
  return cByteBuilder().U32(version).Append(body);
}
inline cByteBuilder FileOf(std::uint32_t version, const std::vector<std::uint8_t>& body) {
  return cByteBuilder().U32(version).Bytes(body);
}

// The body of a whole file image (everything after the version word).
inline cByteBuilder BodyOfFile(const cByteBuilder& file) {
  return cByteBuilder().Bytes(std::vector<std::uint8_t>(file.Data().begin() + 4, file.Data().end()));
}

// Reads one record from a whole file image (its version word first); true when the file was damaged.
// left, when given, is what the record left unread.
inline bool ReadImage(cDataRecord& record, const cByteBuilder& file, std::size_t* left = nullptr) {
  cRecordReader in(file.Data());
  record.Read(in);
  if (left) *left = in.Left();
  return in.Damaged();
}

// The body that a record writes.
inline std::vector<std::uint8_t> BodyOf(cDataRecord& record) {
  cRecordWriter out;
  record.Write(out);
  return out.Bytes();
}

// The whole file our writer makes of a record: the version word, then the body.
inline std::vector<std::uint8_t> FileImageOf(cDataRecord& record) {
  cRecordWriter out;
  out.WriteU32(g_CurrentVersion);
  record.Write(out);
  return out.Bytes();
}
