// Counting a MSGID number on by one: the in-place count of eight small
// hexadecimal digits gives what the arithmetic gives, carries and the wrap
// included; other spellings are still read as numbers.
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "server/netmail/reply_message.h"

namespace {

std::string Hex8(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(value));
  return buffer;
}

TEST(MsgIdStep, SameAsAddingOne) {
  const std::uint32_t values[] = {0x0,        0x9,        0xa,        0xf,        0x19,
                                  0x9f,       0xff,       0x1d9e7dbf, 0x1d9e9fff, 0x0fffffff,
                                  0x7fffffff, 0x9999999f, 0xfffffff9, 0xfffffffe, 0xffffffff};
  for (const std::uint32_t v : values) {
    EXPECT_EQ(server::NextMsgIdNumber(Hex8(v)), Hex8(v + 1u)) << Hex8(v);
  }
  // Every last digit and every carry out of it, over a stretch of numbers.
  for (std::uint32_t v = 0x1d9e7d00; v < 0x1d9e8100; ++v) {
    ASSERT_EQ(server::NextMsgIdNumber(Hex8(v)), Hex8(v + 1u)) << Hex8(v);
  }
}

TEST(MsgIdStep, OtherSpellingsAreReadAsNumbers) {
  EXPECT_EQ(server::NextMsgIdNumber("1D9E7DBF"), "1d9e7dc0");
  EXPECT_EQ(server::NextMsgIdNumber("ff"), "00000100");
}

}  // namespace
