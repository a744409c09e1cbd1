// The compiler's COM support classes: _bstr_t shares its BSTR between
// copies and converts to and from the ANSI code page; _variant_t owns its
// value, builds each VARIANT type, extracts through VariantChangeType and
// raises _com_error when a change fails.
#include <gtest/gtest.h>

#include <comdef.h>

#include <string>

namespace {

std::u16string wide(const OLECHAR* p) { return p ? std::u16string(p) : std::u16string(); }

TEST(BstrT, CopiesShareOneStringAndConvertBothWays) {
  _bstr_t text("caf\xe9");  // code page 1252: e acute
  EXPECT_EQ(wide(text), u"caf\u00e9");
  EXPECT_EQ(text.length(), 4u);
  _bstr_t copy = text;
  EXPECT_EQ(static_cast<const OLECHAR*>(copy), static_cast<const OLECHAR*>(text));  // shared, not copied
  EXPECT_STREQ(static_cast<const char*>(copy), "caf\xe9");
  copy += _bstr_t(u"!");
  EXPECT_EQ(wide(copy), u"caf\u00e9!");
  EXPECT_EQ(wide(text), u"caf\u00e9");  // the other copy keeps its text
  EXPECT_STREQ(static_cast<const char*>(copy), "caf\xe9!");
}

TEST(BstrT, NullAndEmptyCompareEqualAndOrderIsOrdinal) {
  _bstr_t none;
  _bstr_t empty("");
  EXPECT_TRUE(!none);
  EXPECT_FALSE(!empty);
  EXPECT_EQ(static_cast<const char*>(none), nullptr);
  EXPECT_TRUE(none == empty);
  EXPECT_TRUE(_bstr_t("ab") < _bstr_t("abc"));
  EXPECT_TRUE(_bstr_t("B") < _bstr_t("a"));
  EXPECT_TRUE(_bstr_t("abc") != _bstr_t("abd"));
  EXPECT_EQ(wide(none + _bstr_t("x")), u"x");
}

TEST(BstrT, TakesOverDetachesAndCopiesBstrs) {
  BSTR owned = SysAllocString(u"owned");
  _bstr_t holder(owned, false);
  EXPECT_EQ(static_cast<const OLECHAR*>(holder), owned);
  BSTR copy = holder.copy();
  EXPECT_NE(copy, owned);
  EXPECT_EQ(wide(copy), u"owned");
  SysFreeString(copy);
  BSTR back = holder.Detach();
  EXPECT_EQ(back, owned);
  EXPECT_TRUE(!holder);
  SysFreeString(back);
  // A shared string cannot leave one of its holders.
  _bstr_t shared("x");
  _bstr_t other = shared;
  EXPECT_THROW(shared.Detach(), _com_error);
  // Embedded NULs are kept.
  const OLECHAR parts[] = {u'a', 0, u'b'};
  _bstr_t withNul(SysAllocStringLen(parts, 3), false);
  EXPECT_EQ(withNul.length(), 3u);
}

TEST(VariantT, EachConstructorGivesItsType) {
  struct Case {
    _variant_t value;
    VARTYPE vt;
  } cases[] = {
      {_variant_t(short(7)), VT_I2},         {_variant_t(LONG(7)), VT_I4},
      {_variant_t(LONG(5), VT_ERROR), VT_ERROR}, {_variant_t(2.5f), VT_R4},
      {_variant_t(2.5), VT_R8},              {_variant_t(45000.0, VT_DATE), VT_DATE},
      {_variant_t(true), VT_BOOL},           {_variant_t(BYTE(200)), VT_UI1},
      {_variant_t(__int64(1) << 40), VT_I8}, {_variant_t("text"), VT_BSTR},
      {_variant_t(u"text"), VT_BSTR},        {_variant_t(_bstr_t("text")), VT_BSTR},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.vt, c.vt);
  EXPECT_EQ(_variant_t(true).boolVal, VARIANT_TRUE);
  EXPECT_EQ(_variant_t(__int64(1) << 40).llVal, __int64(1) << 40);
  EXPECT_THROW(_variant_t(LONG(1), VT_R8), _com_error);
}

TEST(VariantT, ExtractorsChangeTheTypeOrRaise) {
  _variant_t number("42");
  EXPECT_EQ(static_cast<LONG>(number), 42);
  EXPECT_EQ(static_cast<double>(number), 42.0);
  EXPECT_EQ(number.vt, VT_BSTR);  // the stored value stays as it was
  _variant_t count(LONG(12));
  EXPECT_STREQ(static_cast<const char*>(static_cast<_bstr_t>(count)), "12");
  EXPECT_EQ(wide(_bstr_t(count)), u"12");
  try {
    static_cast<void>(static_cast<LONG>(_variant_t("not a number")));
    ADD_FAILURE() << "no error raised";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
  }
}

TEST(VariantT, CopiesOwnTheirValuesAndCompareByValue) {
  _variant_t original("shared?");
  _variant_t copy = original;
  EXPECT_NE(copy.bstrVal, original.bstrVal);  // a copy of the string
  EXPECT_TRUE(copy == original);
  copy = LONG(3);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_TRUE(copy != original);
  EXPECT_FALSE(_variant_t(LONG(3)) == _variant_t(short(3)));  // types differ
  VARIANT raw = original.Detach();
  EXPECT_EQ(original.vt, VT_EMPTY);
  _variant_t taken(raw, false);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(wide(taken.bstrVal), u"shared?");
  const _variant_t one(LONG(1));
  taken.ChangeType(VT_BOOL, &one);
  EXPECT_EQ(taken.vt, VT_BOOL);
  taken.Clear();
  EXPECT_EQ(taken.vt, VT_EMPTY);
}

}  // namespace
