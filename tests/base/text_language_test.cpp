#include "base/english_texts.h"
#include "base/text_language.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "base/vni_windows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Installs a lookup for the length of a test and takes it away again, so no
// other test sees it.
struct LookupScope {
    explicit LookupScope(std::map<QString, QString> table)
    {
        SetStoredTextLookup([table = std::move(table)](const QString& stored) -> std::optional<QString> {
            const auto it = table.find(stored);
            if (it == table.end())
                return std::nullopt;
            return it->second;
        });
    }
    ~LookupScope() { SetStoredTextLookup({}); }
};

} // namespace

TEST(StoredTextLookup, TheTextItKnowsReplacesTheConversionOthersStayVietnamese)
{
    const QString vietnamese = VniToUnicode(texts::kReadingChip);
    {
        LookupScope english({{QString::fromUtf8(texts::kReadingChip), QStringLiteral("Reading chip ...")},
                             {QString::fromUtf8(texts::kEraseDoneStored), QStringLiteral("Chip erased !")},
                             {QString::fromUtf8(texts::kVerifyWhere), QStringLiteral("at $%1: %2 / %3, %4 in all")}});
        EXPECT_EQ(VniToUnicode(texts::kReadingChip), QStringLiteral("Reading chip ..."));
        EXPECT_EQ(VniWindowsToUnicode(texts::kEraseDoneStored), QStringLiteral("Chip erased !"));
        // Placeholders are filled after the lookup, as after the conversion.
        EXPECT_EQ(VniToUnicode(texts::kVerifyWhere).arg(QStringLiteral("0010")).arg(QStringLiteral("AA"), QStringLiteral("55")).arg(3),
                  QStringLiteral("at $0010: AA / 55, 3 in all"));
        // Not in the table: converted as always.
        EXPECT_EQ(VniToUnicode(texts::kConnected), QStringLiteral(u"Đã kết nối máy nạp !"));
        EXPECT_EQ(VniWindowsToUnicode(texts::kErasingStored), QStringLiteral(u"Đang xóa chip ..."));
    }
    // Without a lookup (the windows never install one) nothing changes.
    EXPECT_EQ(VniToUnicode(texts::kReadingChip), vietnamese);
    EXPECT_EQ(VniWindowsToUnicode(texts::kEraseDoneStored), VniWindowsToUnicode(QString::fromUtf8(texts::kEraseDoneStored)));
    EXPECT_FALSE(LookUpStoredText(QString::fromUtf8(texts::kReadingChip)));
}

// Two texts stored alike get one English: the table gives them no two.
TEST(StoredTextLookup, NoStoredTextHasTwoEnglishTexts)
{
    EXPECT_EQ(StoredTextsWithTwoEnglish(), QStringList());
}
