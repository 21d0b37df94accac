#include <QApplication>
#include <gtest/gtest.h>

// Every test program owns one QApplication on the offscreen platform, so
// pure rules and widgets can be tested by the same runner without a display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
