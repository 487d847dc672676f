// EPD records, lists and memory: creation, linking, lookup, release, tokens,
// name tables and the integer reader.
#include <gtest/gtest.h>

#include <cstring>

#include "kit_support.h"

namespace {

// Each test builds its own records and hands them back by hand. An operation appended to a record,
// or an operand appended to an operation, gets no release call of its own here, because releasing
// the owner covers it; only detached ones are released directly.
class RecordsTest : public KitTest {};

TEST_F(RecordsTest, FreshRecordsAndZeroByteGrab) {
  char* one = static_cast<char*>(EPDMemoryGrab(0));
  one[0] = 'x';  // one usable byte
  EPDMemoryFree(one);

  EPDRecord* epd = EPDNewEPD();
  for (uint8_t byte : epd->board) EXPECT_EQ(byte, 0xCC);
  // The value 2 differs from the 0 that a decoded position with White to move gives in the clone
  // test below.
  EXPECT_EQ(epd->actc, 2);
  EXPECT_EQ(epd->cast, 0);
  EXPECT_EQ(epd->epsq, -1);
  EXPECT_EQ(epd->head_eop, nullptr);
  EXPECT_EQ(epd->tail_eop, nullptr);
  EPDReleaseEPD(epd);

  EPDOperand* eov = EPDNewEOV();
  EXPECT_EQ(eov->kind, kEOVFresh);
  EXPECT_EQ(eov->text, nullptr);
  EPDReleaseEOV(eov);
}

TEST_F(RecordsTest, ReleasingNullDoesNothing) {
  EPDReleaseEOV(nullptr);
  EPDReleaseEOP(nullptr);
  EPDReleaseOperations(nullptr);
  EPDReleaseEPD(nullptr);
  EPDMemoryFree(nullptr);
  EPDGameClose(nullptr);
}

TEST_F(RecordsTest, StringsAreCopiesAndAppendsFreeOnlyTheFirst) {
  char source[] = "abc";
  char* s = EPDStringGrab(source);
  // Changing the source after the grab shows that the string has storage of its own; a shared
  // pointer would now read "zbc".
  source[0] = 'z';
  EXPECT_STREQ(s, "abc");
  // Both append calls may return a new block, so the result must replace s; the old pointer is not
  // to be used again.
  s = EPDStringAppendChar(s, 'd');
  // A string literal must not be freed, so this second argument also checks that appending leaves
  // its ownership with the caller.
  const char* tail = "ef";
  s = EPDStringAppendStr(s, tail);
  EXPECT_STREQ(s, "abcdef");
  EXPECT_STREQ(tail, "ef");
  EPDMemoryFree(s);
}

TEST_F(RecordsTest, LocateFindsTheFirstAndDropRemovesOnlyIt) {
  EPDRecord* epd = EPDNewEPD();
  // Both operations carry the same opcode, one made from the code and one from the name, and the
  // operands 1 and 2 tell them apart.
  EPDOperation* first = EPDCreateEOPCode(epdso_acd);
  EPDAppendEOV(first, EPDCreateEOVInt(1));
  EPDAppendEOP(epd, first);
  EPDOperation* second = EPDCreateEOP("acd");
  EPDAppendEOV(second, EPDCreateEOVInt(2));
  EPDAppendEOP(epd, second);

  EXPECT_EQ(EPDLocateEOP(epd, "acd"), first);
  EXPECT_EQ(EPDLocateEOPCode(epd, epdso_acd), first);
  EXPECT_EQ(EPDLocateEOP(epd, "ACD"), nullptr);
  EPDDropIfLocEOPCode(epd, epdso_acd);
  // With the first one unlinked, the survivor has to be head and tail at once; a stale tail would
  // break the next append.
  ASSERT_EQ(epd->head_eop, second);
  EXPECT_EQ(epd->tail_eop, second);
  EXPECT_STREQ(second->head_eov->text, "2");
  EPDReleaseEPD(epd);
}

TEST_F(RecordsTest, ClonesKeepOrderKindsAndPositionButNotOperations) {
  EPDOperation* eop = EPDCreateEOP("c0");
  EPDOperand* quoted = EPDNewEOV();
  quoted->kind = kEOVString;
  quoted->text = EPDStringGrab("a b");
  EPDAppendEOV(eop, quoted);
  EPDAppendEOV(eop, EPDCreateEOVSym("z"));
  EPDOperation* copy = EPDCloneEOP(eop);
  ASSERT_NE(copy->head_eov, nullptr);
  EXPECT_EQ(copy->head_eov->kind, kEOVString);
  EXPECT_STREQ(copy->head_eov->text, "a b");
  EXPECT_EQ(copy->head_eov->next->kind, kEOVSymbol);
  EXPECT_STREQ(copy->tail_eov->text, "z");
  // Separate text blocks let the copy be released here while the original lives on until the end
  // of the test.
  EXPECT_NE(copy->head_eov->text, quoted->text);
  EXPECT_EQ(EPDLocateEOV(copy, "z"), copy->tail_eov);
  EPDReleaseEOP(copy);

  EPDRecord* epd = EPDDecode("4k3/8/8/8/8/8/8/4K2R w K - id x;");
  ASSERT_NE(epd, nullptr);
  EPDRecord* base = EPDCloneEPDBase(epd);
  EXPECT_EQ(std::memcmp(base->board, epd->board, sizeof base->board), 0);
  EXPECT_EQ(base->actc, 0);
  // The castling field is a lone K, which gives the value 1.
  EXPECT_EQ(base->cast, 1);
  EXPECT_EQ(base->head_eop, nullptr);
  EPDReleaseEPD(base);
  EPDReleaseEPD(epd);
  EPDReleaseEOP(eop);
}

TEST_F(RecordsTest, ReplaceWithNullLeavesNoText) {
  EPDOperand* eov = EPDCreateEOVSym("e4");
  EPDReplaceEOVStr(eov, "d4");
  EXPECT_STREQ(eov->text, "d4");
  // Null clears the text but keeps the operand's kind, so a symbol without text is a valid state.
  EPDReplaceEOVStr(eov, nullptr);
  EXPECT_EQ(eov->text, nullptr);
  EXPECT_EQ(eov->kind, kEOVSymbol);
  EPDReleaseEOV(eov);
}

// Counts of long analyses pass 32 bits.
TEST_F(RecordsTest, IntegerOperandsAre64Bit) {
  // 5000000000 is above 4294967295, so a 32-bit path would cut it.
  EPDOperand* eov = EPDCreateEOVInt(5000000000LL);
  EXPECT_STREQ(eov->text, "5000000000");
  EPDReleaseEOV(eov);
  // The magnitude of INT64_MIN has no positive 64-bit counterpart, so code that negates first and
  // prints digits afterwards would overflow.
  eov = EPDCreateEOVInt(INT64_MIN);
  EXPECT_STREQ(eov->text, "-9223372036854775808");
  EPDReleaseEOV(eov);
}

TEST_F(RecordsTest, IntegerReaderChecksRangeAndOverflow) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"-12", true, -12},
      {"+7", true, 7},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"12x", false, 0},
      {" 1", false, 0},
  };
  for (const Case& c : cases) {
    // The 42 is a marker: a rejected text must leave the caller's value untouched, so a failing
    // case still expects 42.
    int64_t value = 42;
    EXPECT_EQ(EPDReadInteger(c.text, INT64_MIN, INT64_MAX, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 42) << c.text;
  }
  int64_t value;
  // 32768 is one past INT16_MAX while -32768 is exactly INT16_MIN, so the bounds are inclusive and
  // apply to numbers that fit 64 bits easily.
  EXPECT_FALSE(EPDReadInteger("32768", INT16_MIN, INT16_MAX, &value));
  EXPECT_TRUE(EPDReadInteger("-32768", INT16_MIN, INT16_MAX, &value));
}

TEST_F(RecordsTest, TokensFetchByIndex) {
  EPDTokenize("");
  EXPECT_EQ(EPDTokenCount(), 0);
  EXPECT_EQ(EPDTokenFetch(0), nullptr);
  // Only white space separates tokens. Quotes do not group, so "two three" splits in the middle,
  // each half keeps its quote mark, and the count is 4 rather than 3.
  EPDTokenize("  one  \"two three\"\tfour\n");
  ASSERT_EQ(EPDTokenCount(), 4);
  EXPECT_STREQ(EPDTokenFetch(0), "one");
  EXPECT_STREQ(EPDTokenFetch(1), "\"two");
  EXPECT_STREQ(EPDTokenFetch(2), "three\"");
  EXPECT_STREQ(EPDTokenFetch(3), "four");
  EXPECT_EQ(EPDTokenFetch(4), nullptr);
  // A negative index gives the first token, whereas one past the end gives null.
  EXPECT_STREQ(EPDTokenFetch(-3), "one");
  // Tokenizing again replaces the earlier list; blank text leaves it empty with both end pointers
  // null.
  EPDTokenize("   ");
  EXPECT_EQ(EPDTokenCount(), 0);
  EXPECT_EQ(head_tknptr, nullptr);
  EXPECT_EQ(tail_tknptr, nullptr);
}

TEST_F(RecordsTest, NameTablesAndRefereeLookups) {
  EXPECT_STREQ(EPDFetchOpsym(epdso_acd), "acd");
  EXPECT_STREQ(EPDFetchOpsym(epdso_draw_reject), "draw_reject");
  EXPECT_STREQ(EPDFetchOpsym(epdso_v9), "v9");
  // Neighbours must be strictly ascending in byte order, so a name added out of place or twice
  // fails here.
  for (int i = 1; i < kEPDOpcodeCount; i++)
    EXPECT_LT(std::strcmp(epdsostrv[i - 1], epdsostrv[i]), 0);
  EXPECT_STREQ(EPDFetchRefcomStr(2), "execute");
  EXPECT_STREQ(EPDFetchRefreqStr(3), "sign_off");
  EXPECT_EQ(EPDFetchRefcomIndex("reset"), 6);
  EXPECT_EQ(EPDFetchRefcomIndex("Reset"), -1);

  EXPECT_EQ(EPDExtractRefcomIndex(nullptr), -1);
  // The operation is present but has no operand, which yields -1 just as a null record does.
  EPDRecord* epd = EPDDecode("8/8/8/8/8/8/8/8 w - - refcom;");
  ASSERT_NE(epd, nullptr);
  EXPECT_EQ(EPDExtractRefcomIndex(epd), -1);
  EPDReleaseEPD(epd);
  epd = EPDDecode("8/8/8/8/8/8/8/8 w - - refcom inform;");
  ASSERT_NE(epd, nullptr);
  EXPECT_EQ(EPDExtractRefcomIndex(epd), 4);
  EPDReleaseEPD(epd);
}

}  // namespace
