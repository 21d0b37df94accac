#pragma once
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// " Version  " then the major, minor and revision numbers, each after one
// space, joined by ".": (3, 7, 425) gives " Version   3. 7. 425".
QString AboutCaption(int major, int minor, int revision);
// The caption for this build's version.
QString AboutCaption();

// The supported-chip list of Text1, line by line (36 lines).
QStringList SupportedChipLines();
// The same text with CR LF after every line, the last one too.
QString SupportedChipsText();

// The two pictures of the About window, drawn for their boxes.
QPixmap AboutChipPicture(const QSize& size);   // Image2
QPixmap AboutNamePicture(const QSize& size);   // Image1

// The About window Frm_About: version, supported chips and contact line.
// Modal; button_ok closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* image1() const { return image1_; }
    QLabel* image2() const { return image2_; }
    QLabel* titleLabel() const { return label1_; }
    QPlainTextEdit* chipList() const { return text1_; }
    QLabel* contactLabel() const { return label3_; }
    QPushButton* okButton() const { return ok_; }

private:
    QLabel* image2_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The Click of the main window's Command1.
void ShowAboutWindow(QWidget* parent);
