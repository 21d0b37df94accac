#include "base/texts.h"
#include "base/vni_windows.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* stored;  // Latin-1 code points of the VNI-Windows bytes
    const char* shown;
};

// The three texts the program keeps in VNI-Windows bytes, and the letters
// and mark bytes of that set one by one.
const Case kCases[] = {
    {texts::kErasingStored, "Đang xóa chip ..."},
    {texts::kEraseDoneStored, "Đã xoá xong chip !"},
    {texts::kChipLockedStored, "Hiện thời Chip này đang ở trạng thái Lock"},
    {"a\u00F9 a\u00F8 a\u00FB a\u00F5 a\u00EF", "á à ả ã ạ"},
    {"a\u00E2 a\u00E1 a\u00E0 a\u00E5 a\u00E3 a\u00E4", "â ấ ầ ẩ ẫ ậ"},
    {"a\u00EA a\u00E9 a\u00E8 a\u00FA a\u00FC a\u00EB", "ă ắ ằ ẳ ẵ ặ"},
    {"e\u00E2 e\u00E1 o\u00E4 y\u00F9 u\u00F8", "ê ế ộ ý ù"},
    {"\u00F4\u00F9 \u00F6\u00F8 \u00F6\u00EF", "ớ ừ ự"},
    {"\u00ED \u00EC \u00E6 \u00F3 \u00F2 \u00F1 \u00D1", "í ì ỉ ĩ ị đ Đ"},
    {"A\u00D9 O\u00C2 A\u00CA \u00D4\u00D8 E\u00C4", "Á Ô Ă Ờ Ệ"},
    // Mark bytes with no letter to go on stay as they are.
    {"\u00F9 x\u00F9 a\u00F9\u00F8", "\u00F9 x\u00F9 á\u00F8"},
    {"o\u00EA", "o\u00EA"},
    {"Plain ASCII 123 !", "Plain ASCII 123 !"},
    {"", ""},
};

TEST(VniWindowsToUnicode, ShowsTheVietnameseTheBytesStandFor)
{
    for (const Case& c : kCases)
        EXPECT_EQ(VniWindowsToUnicode(c.stored), QString::fromUtf8(c.shown)) << c.stored;
}

} // namespace
