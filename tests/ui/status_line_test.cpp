/*
 * Compares StatusLine pixel by pixel with a plain QLabel of the same size and font. A text that
 * fits must look the same in both; a longer one must look like its elided form, while text() still
 * returns the whole.
 */
#include "ui/status_line.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A plain label beside the status line, same size and type, showing `text`.
QImage PlainLabelShowing(const QLabel& like, const QString& text)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(like.font());
    plain.resize(like.size());
    plain.setText(text);
    return plain.grab().toImage();
}

TEST(StatusLine, AShortTextLooksAsInAPlainLabel)
{
    StatusLine line;
    line.setTextFormat(Qt::PlainText);
    line.resize(393, 25);
    line.setText(QString::fromUtf8("Đã kết nối máy nạp !"));
    EXPECT_FALSE(line.textCut());
    EXPECT_EQ(line.grab().toImage(), PlainLabelShowing(line, line.text()));
}

TEST(StatusLine, ATooLongTextEndsInAnEllipsisAndStaysWhole)
{
    StatusLine line;
    line.setTextFormat(Qt::PlainText);
    line.resize(120, 25);
    const QString whole = QString::fromUtf8("Đã kết nối máy nạp ! — Ghi và khóa xong, kiểm tra SAI: ATMega8515, 12 byte khác");
    line.setText(whole);
    EXPECT_TRUE(line.textCut());
    EXPECT_EQ(line.text(), whole);
    const QString shown = line.fontMetrics().elidedText(whole, Qt::ElideRight, line.contentsRect().width());
    // If the text fitted in this font, elidedText would return it unchanged and the comparisons
    // below would prove nothing about cutting.
    ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(line.grab().toImage(), PlainLabelShowing(line, shown));
    // A plain label merely clips the long text at its edge, so this tells eliding from clipping.
    EXPECT_NE(line.grab().toImage(), PlainLabelShowing(line, whole));
}

} // namespace
