/*
 * Checks IByteChunk: numbers are stored little-endian, and strings carry a four-byte length
 * prefix. Get and GetStr return the position after what they read, or -1 when the read would fall
 * outside the data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "iplug/IByteChunk.h"

using iplug::IByteChunk;

TEST(IByteChunk, NumbersAreLittleEndian)
{
  IByteChunk chunk;
  const int32_t i = 0x01020304;
  const double d = 1.5;
  chunk.Put(&i);
  chunk.Put(&d);
  ASSERT_EQ(chunk.Size(), 12);
  EXPECT_EQ(chunk.GetData()[0], 0x04);
  EXPECT_EQ(chunk.GetData()[3], 0x01);

  int32_t i2 = 0;
  double d2 = 0.;
  // Each Get returns the next position, so reads chain: 0, then 4, then 12.
  int pos = chunk.Get(&i2, 0);
  pos = chunk.Get(&d2, pos);
  EXPECT_EQ(pos, 12);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(d2, d);
  // A double at 8 would need bytes 8 to 15 of 12, and a negative start is refused too.
  EXPECT_EQ(chunk.Get(&d2, 8), -1);
  EXPECT_EQ(chunk.Get(&d2, -1), -1);
}

TEST(IByteChunk, StringsCarryTheirLength)
{
  IByteChunk chunk;
  chunk.PutStr("h\xC3\xA9llo");
  // A four-byte length, then six UTF-8 bytes, since the accented letter takes two.
  EXPECT_EQ(chunk.Size(), 4 + 6);
  std::string s;
  EXPECT_EQ(chunk.GetStr(s, 0), 10);
  EXPECT_EQ(s, "h\xC3\xA9llo");

  IByteChunk truncated;
  const int32_t tooLong = 100;
  truncated.Put(&tooLong);
  truncated.PutBytes("abc", 3);
  // A length prefix larger than the remaining bytes, or a negative one, makes GetStr return -1.
  EXPECT_EQ(truncated.GetStr(s, 0), -1);
  const int32_t negative = -5;
  IByteChunk bad;
  bad.Put(&negative);
  EXPECT_EQ(bad.GetStr(s, 0), -1);
}
