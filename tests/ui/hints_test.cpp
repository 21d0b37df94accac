/*
 * Checks the hint texts that the status line shows for the main window's controls. One table of
 * cases serves two tests: the first compares what HintForControl returns for a control name, the
 * second compares the stored spelling in the rows of MainButtonTable(). The remaining tests cover
 * names that must give an empty hint and the text WindowSurfaceHint builds from a port number and
 * a device.
 */
#include "ui/hints.h"

#include "base/texts.h"
#include "ui/main_buttons.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cstring>
#include <vector>

namespace {

// The stored spelling writes accents as digits after the letter, so "Na5p" is shown as "Nạp" and
// "d9" as "đ".
struct HintCase {
    const char* control;
    const char* stored;   // as typed in the window's table
    const char* shown;    // what the status line shows
};

// The hint table of the main window, row by row.
const HintCase kCases[] = {
    {"button_write", "Na5p chu7o7ng tri2nh va2o chip", "Nạp chương trình vào chip"},
    {"button_read", "D9o5c du74 lie65u tu72 Chip", "Đọc dữ liệu từ Chip"},
    {"button_verify", "So sa1nh du74 lie65u trong chip vo71i bo65 d9e65m hie65n tho72i",
     "So sánh dữ liệu trong chip với bộ đệm hiện thời"},
    {"button_lock", "Kho1a Chip", "Khóa Chip"},
    {"button_signature", "Nha65n da5ng Chip", "Nhận dạng Chip"},
    {"button_clear", "Xo1a Chip", "Xóa Chip"},
    {"button_config", "Thie61t la65p ca61u hi2nh cho Chip", "Thiết lập cấu hình cho Chip"},
    {"button_open_file", "Mo73 file na5p - ho63 tro75 d9i5nh da5ng HEX va2 BIN",
     "Mở file nạp - hổ trợ định dạng HEX và BIN"},
    {"button_save_file", "Lu7u file trong bo65 d9e65m o73 d9i5nh da5ng Binary",
     "Lưu file trong bộ đệm ở định dạng Binary"},
    {"button_buffer", "Xem bo65 d9e65m hie65n ta5i", "Xem bộ đệm hiện tại"},
    {"button_test_IC", "Kie63m tra IC so61", "Kiểm tra IC số"},
    {"Command1", "Gio71i thie65u chu7o7ng tri2nh", "Giới thiệu chương trình"},
    {"button_connect", "Thie61t la65p la5i ke61t no61i vo71i bo65 na5p", "Thiết lập lại kết nối với bộ nạp"},
};

TEST(Hints, EveryButtonShowsItsHint)
{
    for (const HintCase& c : kCases)
        EXPECT_EQ(HintForControl(QString::fromLatin1(c.control)), QString::fromUtf8(c.shown)) << c.control;
}

TEST(Hints, TheTableHoldsExactlyTheStoredTexts)
{
    // Rows whose hint is null are left out, so only rows with a hint are matched with kCases.
    std::vector<const MainButtonRow*> table;
    for (const MainButtonRow& row : MainButtonTable())
        if (row.hint)
            table.push_back(&row);
    // The loop indexes kCases with the table's positions, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(table.size(), std::size(kCases));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i]->objectName, kCases[i].control);
        EXPECT_STREQ(table[i]->hint, kCases[i].stored) << kCases[i].control;
    }
}

TEST(Hints, ControlsWithoutAHintGiveNothing)
{
    // The last two names differ from button_read in letter case alone: the lookup is
    // case-sensitive.
    const char* none[] = {"button_Read_EEprom", "button_Write_EEprom", "ListManufacture", "List_Support_chips",
                          "name_chip", "Label1", "size_chip2", "Check_verify", "Check_Lock", "Picture1",
                          "Interface", "", "button_READ", "Button_read"};
    for (const char* name : none)
        EXPECT_TRUE(HintForControl(QString::fromLatin1(name)).isEmpty()) << name;
}

TEST(Hints, TheWindowSurfaceNamesThePortAndItsDevice)
{
    // The device stands in brackets only when it adds something: "COM12" repeats port 12 and is
    // dropped.
    const struct {
        int port;
        const char* device;
        const char* shown;
    } cases[] = {
        {1, "/dev/ttyUSB0", "Đang làm việc ở COM 1 (/dev/ttyUSB0) !"},
        {3, "/dev/pts/4", "Đang làm việc ở COM 3 (/dev/pts/4) !"},
        {12, "COM12", "Đang làm việc ở COM 12 !"},  // Windows: the device is the port
        {20, "", "Đang làm việc ở COM 20 !"},       // no device known
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowSurfaceHint(c.port, QString::fromUtf8(c.device)), QString::fromUtf8(c.shown)) << c.port;
    EXPECT_STREQ(texts::kHintWindowPrefix, "D9ang la2m vie65c o73 COM");
}

} // namespace
