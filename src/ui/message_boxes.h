#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// A plain message box with an OK button ("Saved file !"), titled `title`.
void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text);

// The programmer has been silent for `silentSeconds`: asks whether to stop
// the operation or keep waiting. True to stop (the default button).
bool AskStopWaiting(QWidget* parent, double silentSeconds);

// A yes/no question about something that cannot be undone, No the default
// button (Enter and Escape both answer no). True for yes.
bool AskConfirmation(QWidget* parent, const QString& caption, const QString& text);

// One of `chips` to take (its index), nullopt when the user cancels. The
// list starts on the first chip; OK (the default button) takes the one
// marked, a double click the one clicked.
std::optional<int> AskChipChoice(QWidget* parent, const QString& caption, const QString& text, const QStringList& chips);
