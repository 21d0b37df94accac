// How a port is named to the user: its number and, where that says more, its
// device; the texts that name a port use it and never name the device twice.

#include "link/open_problem_text.h"
#include "link/port_label.h"

#include <gtest/gtest.h>

namespace {

TEST(PortLabel, TheNumberAndTheDeviceOnceEach)
{
    const struct {
        int port;
        const char* device;
        const char* shown;
    } cases[] = {
        {6, "/dev/ttyUSB0", "6 (/dev/ttyUSB0)"},
        {1, "/dev/pts/0", "1 (/dev/pts/0)"},
        {2, " /dev/ttyACM1 ", "2 (/dev/ttyACM1)"},
        // Windows: port n is COMn, named once.
        {6, "COM6", "6"},
        {12, "com12", "12"},
        // A fixed list may put another COM device behind a number.
        {6, "COM16", "6 (COM16)"},
        {1, "COM10", "1 (COM10)"},
        // No device known.
        {3, "", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortLabel(c.port, QString::fromUtf8(c.device)), QString::fromUtf8(c.shown)) << c.device;
}

TEST(PortLabel, ALostPortNamesItsDeviceAndTheReasonWhenThereIsOne)
{
    EXPECT_EQ(PortLostText(6, "/dev/ttyUSB0", "Input/output error"),
              QString::fromUtf8("Mất kết nối với cổng COM 6 (/dev/ttyUSB0) : Input/output error"));
    EXPECT_EQ(PortLostText(6, "/dev/ttyUSB0", QString()),
              QString::fromUtf8("Mất kết nối với cổng COM 6 (/dev/ttyUSB0)"));
    EXPECT_EQ(PortLostText(6, "COM6", "gone"), QString::fromUtf8("Mất kết nối với cổng COM 6 : gone"));
}

TEST(PortLabel, OpenProblemsNameTheDeviceExactlyOnce)
{
    using Failure = SerialPort::OpenFailure;
    const QString device = QStringLiteral("/dev/ttyUSB3");
    const struct {
        const char* name;
        Failure kind;
        const char* errorText;
        const char* shown;
        const char* group = "";
        const char* holder = "";
        const char* lockFile = "";
    } cases[] = {
        {"permission", Failure::PermissionDenied, "",
         "Không có quyền mở cổng COM 4 (/dev/ttyUSB3, nhóm dialout). Chạy lệnh: sudo usermod -aG dialout $USER", "dialout"},
        // No group may open it: never "join root", the udev rule instead.
        {"permission, no group", Failure::PermissionDenied, "",
         "Không có quyền mở cổng COM 4 (/dev/ttyUSB3), và không nhóm nào được mở nó. "
         "Hãy cài quy tắc udev của Corvena (60-corvena.rules, xem README)"},
        {"busy, holder known", Failure::Busy, "",
         "Cổng COM 4 (/dev/ttyUSB3) đang bị chương trình corvena-cli (pid 77) giữ. Hãy đóng chương trình đó.", "",
         "corvena-cli (pid 77)"},
        {"busy, a stale lock file", Failure::Busy, "",
         "Cổng COM 4 (/dev/ttyUSB3) bị khóa bởi file /run/lock/LCK..ttyUSB3 của người dùng khác, mà không còn chương "
         "trình nào giữ cổng. Hãy xóa file đó: sudo rm /run/lock/LCK..ttyUSB3", "", "", "/run/lock/LCK..ttyUSB3"},
        {"busy", Failure::Busy, "", "Cổng COM 4 (/dev/ttyUSB3) đang bị chương trình khác giữ"},
        {"gone", Failure::Gone, "", "Thiết bị của cổng COM 4 (/dev/ttyUSB3) không còn nữa."},
        {"no device any more", Failure::NoDevice, "", "Thiết bị của cổng COM 4 (/dev/ttyUSB3) không còn nữa."},
        // The platform's words already name the device.
        {"other, named", Failure::Other, "/dev/ttyUSB3: Invalid argument",
         "Không mở được cổng COM 4 : /dev/ttyUSB3: Invalid argument"},
        // They do not: the port says which device it is.
        {"other, unnamed", Failure::Other, "Invalid argument",
         "Không mở được cổng COM 4 (/dev/ttyUSB3) : Invalid argument"},
    };
    for (const auto& c : cases) {
        const SerialPort::OpenProblem problem{c.kind, device, QString::fromUtf8(c.group), QString::fromUtf8(c.holder),
                                              QString::fromUtf8(c.lockFile)};
        const QString text = OpenProblemText(4, problem, QString::fromUtf8(c.errorText));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.shown))) << c.name << ": " << text.toStdString();
        EXPECT_EQ(text.count(device), 1) << c.name << ": " << text.toStdString();
    }
    // A number that never had a device: the number alone.
    EXPECT_EQ(OpenProblemText(5, {Failure::NoDevice, QString(), QString()}, "no device for port 5"),
              QString::fromUtf8("Không mở được cổng COM 5 : no device for port 5"));
}

} // namespace
